/*
 * Builds record and street files in memory and pairs the sample records with the values expected
 * after loading. The samples are made once, then repeated in order to reach the requested count.
 * Texts go out as Windows-1251 bytes with length prefixes, except where a sample deliberately uses
 * UTF-16.
 */
#include "tests/directory/SampleFiles.h"

#include "directory/Cp1251.h"
#include "tools/ArchiveWriter.h"

#include <stdexcept>

std::string W(std::string_view utf8)
{
    std::string out;
    // A character without a Windows-1251 form throws here, so no altered text gets into a sample.
    if (!Utf8ToCp1251(utf8, out))
        throw std::invalid_argument("not Windows-1251 text");
    return out;
}

namespace {

SampleRecord Plain(const SubscriberRecord& written, const SubscriberRecord& stored)
{
    SampleRecord sample{{}, stored};
    AppendRecord(sample.bytes, written);
    return sample;
}

std::vector<SampleRecord> MakeSamples()
{
    std::vector<SampleRecord> samples;
    const SubscriberRecord pharmacy{3, "12", "", "0", 16, "123456", W("Аптека")};
    samples.push_back(Plain(pharmacy, pharmacy));

    const std::string longName(300, '\xE0');  // FF 2C 01
    samples.push_back(Plain({7, "12  ", W("а"), " 0 ", 7, " 22-33 ", longName},
                            {7, "12", W("а"), "0", 7, " 22-33 ", longName}));

    samples.push_back(Plain({90, "", "", "", 0, "", ""}, {90, "", "", "", 0, "", ""}));

    // Every other prefix form, and wide texts, by hand.
    SampleRecord forms;
    // The fields carry no tags, so these appends must keep the order of the record's members.
    AppendUInt16(forms.bytes, 91);
    AppendArchiveString(forms.bytes, " 5\t ", PrefixForm::word16);
    AppendArchiveString(forms.bytes, W("б"), PrefixForm::dword32);
    AppendWideArchiveString(forms.bytes, u" 2 ", PrefixForm::oneByte);
    AppendUInt16(forms.bytes, 65535);
    AppendWideArchiveString(forms.bytes, u"8\u2011800", PrefixForm::word16);  // no 1251 hyphen
    AppendWideArchiveString(forms.bytes, u"Ёлкин Пётр", PrefixForm::dword32);
    // The second text loses only its trailing space, as the tab stops the trimming and the leading
    // space stays. The fourth loses the spaces at both ends.
    forms.stored = {91, " 5\t", W("б"), "2", 65535, "8?800", W("Ёлкин Пётр")};
    samples.push_back(forms);
    return samples;
}

}  // namespace

const std::vector<SampleRecord>& SampleRecords()
{
    static const std::vector<SampleRecord> samples = MakeSamples();
    return samples;
}

std::string RecordFileBytes(std::size_t count, std::string_view trailing)
{
    const auto& samples = SampleRecords();
    std::string bytes;
    // With four samples, a count of 6 takes 0, 1, 2, 3, 0, 1.
    for (std::size_t i = 0; i < count; ++i)
        bytes += samples[i % samples.size()].bytes;
    bytes += trailing;
    return bytes;
}

std::string SampleStreetName(std::size_t index)
{
    return W("Улица ") + std::to_string(index);
}

std::string StreetFileBytes(std::size_t count, std::string_view trailing)
{
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i)
        AppendArchiveString(bytes, SampleStreetName(i));
    bytes += trailing;
    return bytes;
}
