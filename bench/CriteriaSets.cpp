/*
 * Derives the benchmark searches from the loaded records instead of fixed texts, so that they fit
 * whatever the sample holds. Small helpers pick a suitable record or text and throw when there is
 * none; RealUseSearches turns their results into criteria with a slug and a readable summary.
 * Record texts are CP1251, so they are converted to UTF-8 for the summaries alone.
 */
#include "bench/CriteriaSets.h"

#include "directory/Cp1251.h"

#include <stdexcept>

namespace {

std::string Quoted(std::string_view cp1251)
{
    std::string text = "\"";
    text += Cp1251ToUtf8(cp1251);
    text += '"';
    return text;
}

// The first few letters of the first word of a person's name (three words:
// surname, first name, patronymic) near the middle of the directory.
std::string SurnamePart(const RecordTable& records)
{
    for (std::size_t i = records.loadedCount() / 2; i < records.loadedCount(); ++i) {
        std::string_view name = records.text(TextField::name, i);
        std::size_t first = name.find(' ');
        // Requires a first word of six letters or more, one byte each, so that the four taken are
        // a true part of it: "Иванов" gives "Иван".
        if (first == std::string_view::npos || first < 6)
            continue;
        std::size_t second = name.find(' ', first + 1);
        // A second blank but no third means exactly three words.
        if (second != std::string_view::npos && name.find(' ', second + 1) == std::string_view::npos)
            return std::string(name.substr(0, 4));
    }
    throw std::runtime_error("the sample holds no person's name");
}

std::size_t RecordWithApartment(const RecordTable& records, std::size_t from)
{
    for (std::size_t i = from; i < records.loadedCount(); ++i)
        if (records.apartment(i) != 0 && !records.text(TextField::house, i).empty())
            return i;
    throw std::runtime_error("the sample holds no record with an apartment");
}

// A text that occurs in no name: Cyrillic letters in an order no name has.
std::string AbsentName(const RecordTable& records)
{
    std::string text;
    // The search below compares bytes, so the text must be in the records' code page.
    if (!Utf8ToCp1251("Щъщь", text))
        throw std::runtime_error("cannot write the absent name");
    for (;;) {
        bool found = false;
        for (std::size_t i = 0; i < records.loadedCount() && !found; ++i)
            found = records.text(TextField::name, i).find(text) != std::string_view::npos;
        if (!found)
            return text;
        // Doubles the text, 4 letters, then 8, then 16, so it outgrows the longest name at the
        // latest and the loop ends.
        text += text;
    }
}

}  // namespace

std::vector<NamedSearch> RealUseSearches(const RecordTable& records, const StreetTable& streets)
{
    std::vector<NamedSearch> searches;
    // The criteria arrive as a copy, so a call may build the summary from the same object.
    auto add = [&](std::string slug, std::string summary, SearchCriteria criteria) {
        searches.push_back({std::move(slug), std::move(summary), std::move(criteria)});
    };

    add("all_wildcards", "all six \"*\"", SearchCriteria{});

    SearchCriteria surname;
    surname.nameText = SurnamePart(records);
    add("surname_part_similar", "name ~ " + Quoted(surname.nameText), surname);

    SearchCriteria phone;
    phone.similar = false;
    phone.phoneText = std::string(records.text(TextField::phone, records.loadedCount() / 2));
    add("phone_exact", "phone = " + Quoted(phone.phoneText), phone);

    SearchCriteria street;
    // Taking records at a half, a third and two thirds of the directory spreads the searches: of
    // 900 records, from 450, 300 and 600 on.
    street.streetText = std::string(streets.nameAt(records.streetIndex(records.loadedCount() / 3)));
    add("street", "street = " + Quoted(street.streetText), street);

    SearchCriteria house;
    house.similar = false;
    std::size_t dwelling = RecordWithApartment(records, 2 * records.loadedCount() / 3);
    house.houseText = std::string(records.text(TextField::house, dwelling));
    house.apartmentText = std::to_string(records.apartment(dwelling));
    add("house_apartment_exact",
        "house = " + Quoted(house.houseText) + ", apartment = " + Quoted(house.apartmentText), house);

    SearchCriteria phonePart;
    phonePart.phoneText = "12";
    add("phone_part_similar", "phone ~ " + Quoted(phonePart.phoneText), phonePart);

    SearchCriteria none;
    none.nameText = AbsentName(records);
    add("no_hits", "name ~ " + Quoted(none.nameText), none);
    return searches;
}
