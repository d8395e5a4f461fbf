#pragma once

#include <QByteArrayView>
#include <cstdint>

// Numbers as file formats store them. The caller has checked that the bytes
// are there.
namespace bytes {

inline std::uint16_t u16(QByteArrayView b, qsizetype at)  // little-endian
{
    return static_cast<std::uint16_t>(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}
inline std::int16_t s16(QByteArrayView b, qsizetype at) { return static_cast<std::int16_t>(u16(b, at)); }
inline std::uint32_t u32(QByteArrayView b, qsizetype at) { return u16(b, at) | std::uint32_t(u16(b, at + 2)) << 16; }
inline std::int32_t s32(QByteArrayView b, qsizetype at) { return static_cast<std::int32_t>(u32(b, at)); }
inline std::uint32_t be32(QByteArrayView b, qsizetype at)  // big-endian, as MIDI stores them
{
    return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16
           | std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint8_t(b[at + 3]);
}

}  // namespace bytes
