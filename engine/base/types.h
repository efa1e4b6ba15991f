// Basic fixed-width names and the engine's result type, shared by every module.
#pragma once

#include <cstdint>

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using i8 = std::int8_t;
using i16 = std::int16_t;
using i32 = std::int32_t;
using i64 = std::int64_t;

// Result of the engine's operations: 0 success, 1 failure. The failing object
// keeps a StatusCode that names the reason.
using ERRORSTATUS = u32;
constexpr ERRORSTATUS kOk = 0;
constexpr ERRORSTATUS kFailed = 1;

using StatusCode = u16;
