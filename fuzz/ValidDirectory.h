#pragma once

#include "tools/ArchiveWriter.h"

#include "directory/SubscriberRecord.h"

#include <cstddef>
#include <string>
#include <vector>

// A complete, well-formed pair of data files, built once, with the byte
// offset at which each record and each street name begins. Its texts use
// every length-prefix form, so damage spliced into it meets all of them.
struct ValidDirectory {
    std::string recordBytes;
    std::string streetBytes;
    std::vector<std::size_t> recordStarts;  // kRecordCount + 1 entries, the last one the end
    std::vector<std::size_t> streetStarts;  // kStreetCount + 1 entries
};

inline std::string Cp1251Word(std::size_t seed, std::size_t length)
{
    std::string word;
    for (std::size_t i = 0; i < length; ++i)
        word += static_cast<char>(0xE0 + (seed * 7 + i * 13) % 32);  // lower-case Cyrillic
    return word;
}

inline const ValidDirectory& TheValidDirectory()
{
    static const ValidDirectory directory = [] {
        ValidDirectory made;
        for (std::size_t i = 0; i < kRecordCount; ++i) {
            made.recordStarts.push_back(made.recordBytes.size());
            SubscriberRecord record;
            record.streetIndex = static_cast<std::uint16_t>(i % kStreetCount);
            record.house = std::to_string(1 + i % 97);
            record.houseSuffix = i % 11 == 0 ? "\xE0" : "";
            record.building = std::to_string(i % 4);
            record.apartment = static_cast<std::uint16_t>(i % 5 == 0 ? 0 : i % 300);
            record.phone = std::to_string(200000 + i * 37 % 800000);
            record.name = Cp1251Word(i, 6 + i % 20);
            if (i % 1000 == 999) {
                // The longer prefix forms and a wide text, now and then.
                AppendUInt16(made.recordBytes, record.streetIndex);
                AppendArchiveString(made.recordBytes, record.house, PrefixForm::word16);
                AppendArchiveString(made.recordBytes, record.houseSuffix, PrefixForm::dword32);
                AppendWideArchiveString(made.recordBytes, u"\u041A1", PrefixForm::oneByte);
                AppendUInt16(made.recordBytes, record.apartment);
                AppendArchiveString(made.recordBytes, record.phone, PrefixForm::oneByte);
                AppendArchiveString(made.recordBytes, Cp1251Word(i, 300));
            } else {
                AppendRecord(made.recordBytes, record);
            }
        }
        made.recordStarts.push_back(made.recordBytes.size());
        for (std::size_t i = 0; i < kStreetCount; ++i) {
            made.streetStarts.push_back(made.streetBytes.size());
            if (i == 45)
                AppendWideArchiveString(made.streetBytes, u"\u0443\u043B. \u041C\u0438\u0440\u0430");
            else
                AppendArchiveString(made.streetBytes, Cp1251Word(i, 4 + i % 12));
        }
        made.streetStarts.push_back(made.streetBytes.size());
        return made;
    }();
    return directory;
}
