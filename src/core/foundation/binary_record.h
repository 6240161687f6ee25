#pragma once

// Field-by-field access to the fixed-layout records of the data files. Every access is
// bounds-checked: reading past the end gives zero/empty values, writing past the end is
// ignored, and a length byte larger than its field is clamped to the field. Numbers are
// little-endian. Records are never cast onto structs.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "core/foundation/fixed4.h"
#include "core/foundation/text_bytes.h"

namespace quilto {

namespace record_bounds {
// Whether count bytes from offset lie inside a record of size bytes.
inline bool Fits(std::size_t size, std::size_t offset, std::size_t count) {
    return offset <= size && count <= size - offset;
}
}  // namespace record_bounds

class RecordReader {
  public:
    explicit RecordReader(std::string_view bytes) : bytes_(bytes) {}

    std::size_t Size() const { return bytes_.size(); }
    std::uint8_t U8(std::size_t offset) const;
    std::int32_t I32(std::size_t offset) const;
    std::int64_t I64(std::size_t offset) const {
        if (!Fits(offset, 8)) return 0;
        if constexpr (std::endian::native == std::endian::little) {
            // Every figure of every line passes here: one load.
            std::int64_t v;
            std::memcpy(&v, bytes_.data() + offset, sizeof v);
            return v;
        }
        std::uint64_t v = 0;
        for (std::size_t i = 8; i-- > 0;)
            v = (v << 8) | static_cast<std::uint8_t>(bytes_[offset + i]);
        return static_cast<std::int64_t>(v);
    }
    // A stored -2^63 is read as the negative edge of the range (-(2^63-1)): it is a figure
    // out of range, which every calculation names like an overflow, never a number no
    // other figure can be (its negation is undefined) nor the grids' mark of "no number".
    Fixed4 Fixed(std::size_t offset) const {
        const std::int64_t raw = I64(offset);
        return raw == INT64_MIN ? Fixed4::Saturated(false) : Fixed4::FromRaw(raw);
    }
    // A short string of capacity bytes at offset (length byte + text): the text as stored.
    std::string ShortString(std::size_t offset, std::size_t capacity) const;
    // The same with trailing blanks removed, as every reader of a stored text sees it.
    std::string Text(std::size_t offset, std::size_t capacity) const;
    // Inline, as I64: every text of every line read passes here.
    std::string_view TextView(std::size_t offset, std::size_t capacity) const {
        return TrimmedRightView(ShortStringView(offset, capacity));
    }
    std::string_view Bytes(std::size_t offset, std::size_t count) const;

  private:
    bool Fits(std::size_t offset, std::size_t count) const {
        return record_bounds::Fits(bytes_.size(), offset, count);
    }
    std::string_view ShortStringView(std::size_t offset, std::size_t capacity) const {
        if (offset >= bytes_.size()) return {};
        const std::size_t length =
            std::min<std::size_t>(static_cast<std::uint8_t>(bytes_[offset]), capacity);
        return bytes_.substr(offset + 1, std::min(length, bytes_.size() - offset - 1));
    }

    std::string_view bytes_;
};

class RecordWriter {
  public:
    // Writes into bytes, which keeps its size.
    explicit RecordWriter(std::string& bytes) : bytes_(bytes.data(), bytes.size()) {}
    explicit RecordWriter(std::span<char> bytes) : bytes_(bytes) {}

    void U8(std::size_t offset, std::uint8_t value);
    void I32(std::size_t offset, std::int32_t value);
    void I64(std::size_t offset, std::int64_t value) {
        if (!Fits(offset, 8)) return;
        auto v = static_cast<std::uint64_t>(value);
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(bytes_.data() + offset, &v, sizeof v);
        } else {
            for (std::size_t i = 0; i < 8; ++i, v >>= 8)
                bytes_[offset + i] = static_cast<char>(v & 0xFF);
        }
    }
    void Fixed(std::size_t offset, Fixed4 value) { I64(offset, value.raw); }
    // Stores text cut to capacity bytes (never splitting a double-byte character), the
    // length byte first; the unused rest of the field is zeroed.
    void ShortString(std::size_t offset, std::size_t capacity, std::string_view text) {
        if (!Fits(offset, capacity + 1)) return;
        constexpr std::size_t kLongest = 255;  // what the length byte can count
        const std::size_t room = std::min(capacity, kLongest);
        // Most texts fit whole; only a longer one needs the walk that keeps double-byte
        // characters whole.
        const std::string_view kept =
            text.size() <= room ? text : CutToBytesView(text, static_cast<int>(room));
        char* field = bytes_.data() + offset;
        // The text is moved before anything else is written: it may be a view into this
        // very record.
        if (!kept.empty()) std::memmove(field + 1, kept.data(), kept.size());
        std::memset(field + 1 + kept.size(), 0, capacity - kept.size());
        field[0] = static_cast<char>(kept.size());
    }
    void Bytes(std::size_t offset, std::string_view data);
    void Zero(std::size_t offset, std::size_t count);

  private:
    bool Fits(std::size_t offset, std::size_t count) const {
        return record_bounds::Fits(bytes_.size(), offset, count);
    }

    std::span<char> bytes_;
};

}  // namespace quilto
