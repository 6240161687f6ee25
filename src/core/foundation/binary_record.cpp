#include "core/foundation/binary_record.h"

#include <algorithm>

namespace quilto {

std::uint8_t RecordReader::U8(std::size_t offset) const {
    return offset < bytes_.size() ? static_cast<std::uint8_t>(bytes_[offset]) : 0;
}

std::int32_t RecordReader::I32(std::size_t offset) const {
    if (!Fits(offset, 4)) return 0;
    std::uint32_t v = 0;
    for (std::size_t i = 4; i-- > 0;) v = (v << 8) | static_cast<std::uint8_t>(bytes_[offset + i]);
    return static_cast<std::int32_t>(v);
}

std::string RecordReader::ShortString(std::size_t offset, std::size_t capacity) const {
    return std::string(ShortStringView(offset, capacity));
}

std::string RecordReader::Text(std::size_t offset, std::size_t capacity) const {
    return std::string(TextView(offset, capacity));
}

std::string_view RecordReader::Bytes(std::size_t offset, std::size_t count) const {
    if (offset >= bytes_.size()) return {};
    return bytes_.substr(offset, std::min(count, bytes_.size() - offset));
}

void RecordWriter::U8(std::size_t offset, std::uint8_t value) {
    if (offset < bytes_.size()) bytes_[offset] = static_cast<char>(value);
}

void RecordWriter::I32(std::size_t offset, std::int32_t value) {
    if (!Fits(offset, 4)) return;
    auto v = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i, v >>= 8) bytes_[offset + i] = static_cast<char>(v & 0xFF);
}

void RecordWriter::Bytes(std::size_t offset, std::string_view data) {
    if (!Fits(offset, data.size())) return;
    std::copy(data.begin(), data.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
}

void RecordWriter::Zero(std::size_t offset, std::size_t count) {
    if (!Fits(offset, count)) return;
    std::fill_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), count, '\0');
}

}  // namespace quilto
