/*
 * Copies the loaded records and streets into an in-memory SQLite database and turns search
 * criteria into prepared SELECT statements over it. The constructor creates the tables and fills
 * them in one transaction; prepare then builds the SQL and its parameters together, and
 * SqliteQuery binds them once for repeated runs. Queries must be destroyed before their
 * SqliteDirectory, because sqlite3_close refuses to close a connection that still has statements.
 */
#include "bench/SqliteDirectory.h"

#include "directory/RecordSearch.h"

#include <sqlite3.h>

#include <stdexcept>
#include <utility>

namespace {

[[noreturn]] void Fail(sqlite3* database, const std::string& doing)
{
    throw std::runtime_error("SQLite, " + doing + ": " + sqlite3_errmsg(database));
}

// SQLITE_STATIC makes SQLite keep the pointer without copying, so the bytes must stay alive and in
// place until the slot is bound again or the statement is no longer run.
void BindBlob(sqlite3* database, sqlite3_stmt* statement, int slot, std::string_view bytes)
{
    // A zero-length blob still has to be a blob, not NULL, so give it a valid pointer.
    static const char empty = 0;
    const char* data = bytes.empty() ? &empty : bytes.data();
    if (sqlite3_bind_blob(statement, slot, data, static_cast<int>(bytes.size()), SQLITE_STATIC) != SQLITE_OK)
        Fail(database, "bind");
}

}  // namespace

void SqliteQuery::Finalize::operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }
void SqliteDirectory::Close::operator()(sqlite3* database) const noexcept { sqlite3_close(database); }

SqliteQuery::SqliteQuery(sqlite3* database, std::string text, std::vector<std::string> parameters)
    : text_(std::move(text)), parameters_(std::move(parameters))
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database, text_.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        Fail(database, "prepare " + text_);
    // Ownership is taken before binding, so a bind that throws still finalizes the statement.
    statement_.reset(statement);
    // The blobs point into parameters_, not into the argument it was moved from. SQLite numbers
    // slots from 1, so parameters_[0] goes to ?1.
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        BindBlob(database, statement, static_cast<int>(i + 1), parameters_[i]);
}

std::size_t SqliteQuery::run(std::vector<std::uint16_t>& hits)
{
    hits.clear();
    sqlite3_stmt* statement = statement_.get();
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW)
        hits.push_back(static_cast<std::uint16_t>(sqlite3_column_int(statement, 0)));
    if (step != SQLITE_DONE)
        Fail(sqlite3_db_handle(statement), "step");
    // A reset rewinds the statement but keeps its bindings, so the next run needs no new bind.
    sqlite3_reset(statement);
    return hits.size();
}

SqliteDirectory::SqliteDirectory(const RecordTable& records, const StreetTable& streets)
{
    sqlite3* database = nullptr;
    if (sqlite3_open(":memory:", &database) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and that handle must be closed as
        // well.
        sqlite3_close(database);
        throw std::runtime_error("SQLite: cannot open an in-memory database");
    }
    database_.reset(database);
    // The BEGIN stays open until the COMMIT after the last insert, which spares a transaction for
    // every row.
    execute("CREATE TABLE streets(id INTEGER PRIMARY KEY, name BLOB NOT NULL);"
            "CREATE TABLE records(id INTEGER PRIMARY KEY, street INTEGER NOT NULL, house BLOB NOT NULL,"
            " house_suffix BLOB NOT NULL, building BLOB NOT NULL, apartment BLOB NOT NULL,"
            " phone BLOB NOT NULL, name BLOB NOT NULL);"
            "BEGIN;");

    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(database, "INSERT INTO streets VALUES(?1, ?2)", -1, &raw, nullptr) != SQLITE_OK)
        Fail(database, "prepare insert");
    std::unique_ptr<sqlite3_stmt, SqliteQuery::Finalize> insertStreet(raw);
    for (std::size_t i = 0; i < streets.names.size(); ++i) {
        // The id is the street's index in the table, which is what records.street holds and the
        // join relies on.
        sqlite3_bind_int(raw, 1, static_cast<int>(i));
        BindBlob(database, raw, 2, streets.names[i]);
        if (sqlite3_step(raw) != SQLITE_DONE)
            Fail(database, "insert street");
        // A stepped statement must be reset before its slots can be bound again.
        sqlite3_reset(raw);
    }

    if (sqlite3_prepare_v2(database, "INSERT INTO records VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)", -1, &raw,
                           nullptr) != SQLITE_OK)
        Fail(database, "prepare insert");
    // raw now holds the second statement; insertStreet still owns the first.
    std::unique_ptr<sqlite3_stmt, SqliteQuery::Finalize> insertRecord(raw);
    for (std::size_t i = 0; i < records.loadedCount(); ++i) {
        sqlite3_bind_int(raw, 1, static_cast<int>(i));
        sqlite3_bind_int(raw, 2, records.streetIndex(i));
        BindBlob(database, raw, 3, records.text(TextField::house, i));
        BindBlob(database, raw, 4, records.text(TextField::houseSuffix, i));
        BindBlob(database, raw, 5, records.text(TextField::building, i));
        // The string must outlive the step below. Its pointer is stale after this pass, but the
        // slot is bound again before the next step.
        const std::string apartment = std::to_string(records.apartment(i));  // "%u", as the search tests it
        BindBlob(database, raw, 6, apartment);
        BindBlob(database, raw, 7, records.text(TextField::phone, i));
        BindBlob(database, raw, 8, records.text(TextField::name, i));
        if (sqlite3_step(raw) != SQLITE_DONE)
            Fail(database, "insert record");
        sqlite3_reset(raw);
    }
    execute("COMMIT;");
}

void SqliteDirectory::execute(const char* sql) const
{
    char* message = nullptr;
    if (sqlite3_exec(database_.get(), sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // The message is SQLite's own allocation, so it is copied before being freed.
        std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw std::runtime_error(std::string("SQLite: ") + text);
    }
}

SqliteQuery SqliteDirectory::prepare(const SearchCriteria& criteria) const
{
    std::string from = "SELECT r.id FROM records r";
    std::string where;
    std::vector<std::string> parameters;
    // Adds one test to the WHERE clause and its text to the parameters. A similar phone and a
    // street, with all else wildcards, give "WHERE instr(r.phone, ?1) > 0 AND s.name = ?2".
    auto condition = [&](const char* column, const std::string& text, bool similar) {
        if (IsWildcard(text))
            return;
        parameters.push_back(text);
        std::string slot = "?";
        // The number is taken after the push, so it matches the slot the constructor binds.
        // Wildcards push nothing and leave no gap.
        slot += std::to_string(parameters.size());
        where += where.empty() ? " WHERE " : " AND ";
        if (similar) {
            where += "instr(";
            where += column;
            where += ", ";
            where += slot;
            where += ") > 0";
        } else {
            where += column;
            where += " = ";
            where += slot;
        }
    };
    condition("r.phone", criteria.phoneText, criteria.similar);
    condition("r.name", criteria.nameText, criteria.similar);
    // The streets table is joined only when the street is tested, so other queries don't pay for
    // the lookup.
    if (!IsWildcard(criteria.streetText)) {
        from += " JOIN streets s ON s.id = r.street";
        condition("s.name", criteria.streetText, false);
    }
    condition("r.house", criteria.houseText, criteria.similar);
    condition("r.building", criteria.buildingText, criteria.similar);
    condition("r.apartment", criteria.apartmentText, criteria.similar);
    // Without the ORDER BY, SQLite could return rows in another order, above all with the join.
    return SqliteQuery(database_.get(), from + where + " ORDER BY r.id", std::move(parameters));
}
