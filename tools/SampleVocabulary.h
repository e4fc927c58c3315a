#pragma once

#include <string>
#include <vector>

// The words the sample directory is made of, in Windows-1251.
struct SampleVocabulary {
    std::vector<std::string> streets;  // kStreetCount distinct names, in file order

    // Parallel lists: entry i of the female list agrees with entry i of the male one.
    std::vector<std::string> maleSurnames;
    std::vector<std::string> femaleSurnames;
    std::vector<std::string> malePatronymics;
    std::vector<std::string> femalePatronymics;

    std::vector<std::string> maleFirstNames;
    std::vector<std::string> femaleFirstNames;

    std::vector<std::string> numberedOrganisations;  // "Аптека №", a number follows
    std::vector<std::string> namedOrganisations;     // "Магазин \"Продукты\""
    std::string longOrganisationName;                // longer than 254 bytes

    std::vector<std::string> houseSuffixes;
};

// Built once from the UTF-8 source lists.
const SampleVocabulary& GetSampleVocabulary();
