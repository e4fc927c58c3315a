#pragma once

#include "directory/Directory.h"

#include <cstdint>
#include <ostream>
#include <span>

// Records as an address book: one vCard 4.0 (RFC 6350) each, in UTF-8 with
// CRLF line ends and lines folded at 75 bytes. FN is the name, TEL the phone
// as a tel: URI, ADR the street address (street, house, building,
// apartment). A name that is not a person's (no patronymic: "Аптека №12") is
// an organisation: KIND:org and ORG; a person's three words also give N.
void WriteVcards(std::ostream& out, DirectoryView directory, std::span<const std::uint16_t> indices);

// Whether a name (Windows-1251) is a person's: family name, given name and a
// patronymic (-вич, -вна, -чна), as the directory writes people.
bool IsPersonName(std::string_view cp1251);
