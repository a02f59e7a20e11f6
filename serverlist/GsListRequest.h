#pragma once
// The list request a browser sends to the list master over TCP:
//
//   0  2  total length of the request (these two bytes included), big-endian
//   2  1  0
//   3  1  1
//   4  1  3
//   5  4  version, big-endian
//   9  .. game name to list, NUL; asking game name, NUL
//   .. 8  client challenge
//   .. .. filter, NUL; field list, NUL
//   .. 4  options, big-endian
//   .. 4  only with option 8: source IP (network order)
//   .. 4  only with option 128: a limit, big-endian
#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t kGsOptionNoList = 2;
constexpr uint32_t kGsOptionSourceIp = 8;
constexpr uint32_t kGsOptionLimit = 128;
// Filter and field list are each shorter than this.
constexpr size_t kGsMaxFilter = 257;
constexpr size_t kGsMaxFieldList = 256;

struct GsListRequest {
    uint32_t version = 0;
    std::string listGame;
    std::string askingGame;
    uint8_t challenge[8] = {};
    std::string filter;
    std::string fieldList;
    uint32_t options = 0;
    uint32_t sourceIp = 0;
    uint32_t limit = 0;
};

// The field list of key ids: a backslash and the key's name for each known id,
// stopping before the text would reach 256 characters.
std::string GsBuildFieldList(const uint8_t* keyIds, int keyCount);
// The request's bytes; empty when the filter or the field list is too long.
std::vector<uint8_t> GsBuildListRequest(const GsListRequest& request);
