// Look-ups in the chained handler tables.
#include "platform/window/MessageMap.h"

namespace {

// The caller must already have cut id to 16 bits. An entry of 0xFFFFFFFF becomes 0xFFFF here and
// matches an id cut the same way.
bool InRange(const MessageMapEntry& e, UINT id) {
    // Command ids travel in 16 bits, so compare them the way they arrive.
    const UINT first = LOWORD(e.first);
    const UINT last = LOWORD(e.last);
    return first <= id && id <= last;
}

}  // namespace

// Searches this table first and then each base table, so a derived class's entry hides its base's.
// Within a table the earlier entry wins, and null means that no table handles the message.
const MessageMapEntry* MessageMap::FindMessage(UINT message) const {
    for (const MessageMap* map = this; map; map = map->base_) {
        for (const MessageMapEntry& e : map->entries_) {
            if (e.kind == MessageMapEntry::Kind::Message && e.message == message)
                return &e;
            // The id is read through the pointer at each look-up, so it may be registered after
            // the table was built. Zero means not registered and must not match message 0.
            if (e.kind == MessageMapEntry::Kind::Registered && e.registered && *e.registered != 0 &&
                *e.registered == message)
                return &e;
        }
    }
    return nullptr;
}

// Command and control entries compete in table order, so for code 0 whichever matching entry
// stands first wins. Other codes, such as 5, can only reach control entries with that code.
const MessageMapEntry* MessageMap::FindCommand(UINT id, UINT code) const {
    id = LOWORD(id);
    for (const MessageMap* map = this; map; map = map->base_) {
        for (const MessageMapEntry& e : map->entries_) {
            switch (e.kind) {
                case MessageMapEntry::Kind::Command:
                case MessageMapEntry::Kind::CommandRange:
                    // Menus send 0, accelerators 1; a button's BN_CLICKED is 0 as well.
                    if ((code == 0 || code == 1) && InRange(e, id))
                        return &e;
                    break;
                case MessageMapEntry::Kind::Control:
                case MessageMapEntry::Kind::ControlRange:
                    if (e.code == code && InRange(e, id))
                        return &e;
                    break;
                default:
                    break;
            }
        }
    }
    return nullptr;
}

// Unlike FindCommand, this compares ids at full width: 0x10005 does not match an entry for 5.
const MessageMapEntry* MessageMap::FindNotify(UINT id, UINT code) const {
    for (const MessageMap* map = this; map; map = map->base_) {
        for (const MessageMapEntry& e : map->entries_) {
            if ((e.kind == MessageMapEntry::Kind::Notify || e.kind == MessageMapEntry::Kind::NotifyRange) &&
                e.code == code && e.first <= id && id <= e.last)
                return &e;
        }
    }
    return nullptr;
}

// Takes no id, since a reflected notification is looked up by code alone. The kind keeps equal
// codes of the two notification styles apart.
const MessageMapEntry* MessageMap::FindReflected(bool notify, UINT code) const {
    const auto kind = notify ? MessageMapEntry::Kind::ReflectNotify : MessageMapEntry::Kind::ReflectControl;
    for (const MessageMap* map = this; map; map = map->base_) {
        for (const MessageMapEntry& e : map->entries_) {
            if (e.kind == kind && e.code == code)
                return &e;
        }
    }
    return nullptr;
}
