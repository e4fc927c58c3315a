#pragma once

#include "directory/SearchCriteria.h"
#include "ui/Resource.h"

#include <algorithm>
#include <iterator>
#include <string>

// Each criterion's box in template 102, by the text it fills: the core names
// no control.
struct CriterionBox {
    std::string SearchCriteria::*text;
    int id;
};
inline constexpr CriterionBox kCriterionBoxes[] = {
    {&SearchCriteria::phoneText, IDC_PHONE_BOX},   {&SearchCriteria::nameText, IDC_NAME_BOX},
    {&SearchCriteria::streetText, IDC_STREET_BOX}, {&SearchCriteria::houseText, IDC_HOUSE_BOX},
    {&SearchCriteria::buildingText, IDC_BUILDING_BOX}, {&SearchCriteria::apartmentText, IDC_APARTMENT_BOX},
};

// The place of a criterion in the criteria table, by the text it fills.
constexpr std::size_t CriterionIndex(std::string SearchCriteria::*text)
{
    for (std::size_t i = 0; i < kCriterionCount; ++i)
        if (kCriteria[i].text == text)
            return i;
    return kCriterionCount;
}

// 0 for a criterion without a box, which the check below refuses.
constexpr int BoxIdOf(const Criterion& criterion)
{
    for (const CriterionBox& box : kCriterionBoxes)
        if (box.text == criterion.text)
            return box.id;
    return 0;
}

static_assert(std::size(kCriterionBoxes) == kCriterionCount &&
                  std::all_of(std::begin(kCriteria), std::end(kCriteria),
                              [](const Criterion& criterion) { return BoxIdOf(criterion) != 0; }),
              "every criterion needs its box in template 102");

static_assert(CriterionIndex(&SearchCriteria::phoneText) < kCriterionCount &&
                  CriterionIndex(&SearchCriteria::nameText) < kCriterionCount &&
                  CriterionIndex(&SearchCriteria::streetText) < kCriterionCount &&
                  CriterionIndex(&SearchCriteria::houseText) < kCriterionCount &&
                  CriterionIndex(&SearchCriteria::buildingText) < kCriterionCount &&
                  CriterionIndex(&SearchCriteria::apartmentText) < kCriterionCount,
              "every box the dialog names is a criterion of the table");
