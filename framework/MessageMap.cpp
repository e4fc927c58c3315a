/*
 * Searches a class's message table and then those of its bases, so a derived entry hides a base
 * entry for the same key.
 */
#include "framework/MessageMap.h"

const MessageEntry* MessageMap::Find(UINT message, UINT code, UINT id) const noexcept
{
    // Other messages match by number alone, whatever code and id are passed.
    const bool keyed = message == WM_COMMAND || message == WM_NOTIFY;
    for (const MessageMap* map = this; map; map = map->base) {
        for (std::size_t i = 0; i < map->count; ++i) {
            const MessageEntry& entry = map->entries[i];
            if (entry.message == message && (!keyed || (entry.code == code && entry.id == id)))
                return &entry;
        }
    }
    return nullptr;
}
