#pragma once

#include <windows.h>

#include "directory/Directory.h"
#include "directory/SearchCriteria.h"

#include <filesystem>
#include <memory>
#include <string>

// The sample directory written once into a temporary folder, and the same
// directory loaded by the core, to compare what the window shows against.
struct SampleFolder {
    std::filesystem::path folder;
    RecordTable records;
    StreetTable streets;
    ResultList identity;

    ~SampleFolder();
    static const SampleFolder& Get();
    ResultList Search(const SearchCriteria& criteria) const;
    std::wstring Cell(const ResultList& results, int row, int column) const;
};

// A fresh temporary folder, removed with the object.
class TempFolder {
public:
    explicit TempFolder(const std::string& name);
    ~TempFolder();
    const std::filesystem::path& path() const noexcept { return path_; }

private:
    std::filesystem::path path_;
};

// Runs in a folder for the life of the object.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::filesystem::path& folder);
    ~CurrentFolder();

private:
    std::filesystem::path saved_;
};
