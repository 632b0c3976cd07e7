// MD5 digests (RFC 1321) of byte blocks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

using TMD5Digest = std::array<uint8_t, 16>;

// The digest of Size bytes at Data; all zero when the digest cannot be computed.
TMD5Digest MD5Digest(const void* Data, std::size_t Size);
