/*
 * Shifts and masks pick out the bytes, whatever the host's byte order: le16 of 0x0102 appends 02,
 * then 01. Higher bits are dropped.
 */
#pragma once

#include <QByteArray>

// Appends numbers as file formats store them.
namespace bytewriter {

inline void le16(QByteArray &out, int v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

inline void le32(QByteArray &out, qint64 v)
{
    le16(out, int(v & 0xFFFF));
    le16(out, int((v >> 16) & 0xFFFF));
}

inline void be32(QByteArray &out, qint64 v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((v >> shift) & 0xFF));
}

}  // namespace bytewriter
