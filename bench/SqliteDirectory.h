#pragma once

#include "directory/RecordTable.h"
#include "directory/SearchCriteria.h"
#include "directory/StreetTable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// One prepared query over the in-memory directory; each run steps through
// every row and collects the record indices in file order.
class SqliteQuery {
public:
    std::size_t run(std::vector<std::uint16_t>& hits);
    const std::string& text() const noexcept { return text_; }

private:
    friend class SqliteDirectory;
    struct Finalize {
        void operator()(sqlite3_stmt* statement) const noexcept;
    };
    SqliteQuery(sqlite3* database, std::string text, std::vector<std::string> parameters);

    std::string text_;
    std::vector<std::string> parameters_;  // bound once, kept alive for the statement
    std::unique_ptr<sqlite3_stmt, Finalize> statement_;
};

// The same records and street names as an in-memory SQLite database, texts
// as BLOBs of their Windows-1251 bytes (so = and instr() compare bytes, as
// the directory search does). No index: a substring test cannot use one.
class SqliteDirectory {
public:
    SqliteDirectory(const RecordTable& records, const StreetTable& streets);

    // A query with the criteria's meaning: instr() > 0 for a similar text,
    // = for an exact one, no condition for the wildcard, the street by name.
    SqliteQuery prepare(const SearchCriteria& criteria) const;

private:
    struct Close {
        void operator()(sqlite3* database) const noexcept;
    };
    void execute(const char* sql) const;

    std::unique_ptr<sqlite3, Close> database_;
};
