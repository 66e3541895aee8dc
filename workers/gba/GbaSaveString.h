// The save memory a Game Boy Advance ROM's library string names (Nintendo's SDK links one,
// word-aligned; hardware notes 2.5).
#pragma once

#include <QByteArray>
#include <QtGlobal>

class GbaSaveString {
public:
    struct Found {
        QByteArray id;       // e.g. "FLASH1M_V103"; empty when none was found
        const char* memory;  // e.g. "Flash 128 KB", untranslated
    };
    static Found find(const char* data, qint64 size);
};
