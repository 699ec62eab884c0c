// What whoever deploys the program may set. Every value has a default; a settings file of
// "key = value" lines (UTF-8, "#" starts a comment) may change them.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/harvest/harvest_rules.h"
#include "app/harvest/refusal_backoff.h"
#include "app/output/output_format.h"
#include "web/fetch_request.h"

namespace lw {

// The largest reply limit a setting may choose, in MiB (the default is kDefaultMaxReplyBytes).
inline constexpr int kMaxReplyMbLimit = 512;
// The longest pause or wait a setting may choose, in milliseconds (an hour), and the most
// refusals in a row it may allow before the harvest pauses itself.
inline constexpr long long kLongestWaitSettingMs = 3'600'000;
inline constexpr int kMostRefusalsBeforePause = 1000;

struct AppSettings {
  // Scheme, host, optional port and optional path prefix of the suggestion endpoint.
  std::string endpoint;
  // The file accepted words are appended to; relative to the current folder.
  std::filesystem::path output_file;
  // How accepted words are written there.
  OutputFormat output_format = OutputFormat::kGbk;
  // Extra trusted certificates (PEM) for HTTPS; empty: the system's only.
  std::filesystem::path ca_file;
  // A reply body larger than this is abandoned as a failed request.
  size_t max_reply_bytes = kDefaultMaxReplyBytes;
  // The pause after each request, and how refusals are met: the first back-off wait, the
  // longest, and how many refusals in a row pause the harvest.
  BackoffSettings backoff;
  // Plain replacements of the stored hidden texts (GBK); empty: the stored one is used.
  std::string title;
  std::string link_qq;
  std::string link_wangwang;
  std::string link_guide;
  // The rules that shape the harvest; their exclusion words are read from `exclude_file` (when
  // set) by SettingsForCommand.
  HarvestRules rules;
  std::filesystem::path exclude_file;
  // What needs saying about the settings read (English), or "".
  std::string notice;

  AppSettings();
};

// Checks and normalises an endpoint: "http://" or "https://", a host, an optional ":port" and
// an optional path prefix such as "/proxy/api" (no query, no fragment); a trailing "/" is
// dropped. False, with `error` set, when it is not one.
bool NormaliseEndpoint(std::string& endpoint, std::string* error);

// Reads settings from the text of a settings file (UTF-8; a leading byte-order mark is
// skipped). Keys: endpoint, output_file, output_format (gbk, utf8, csv), ca_file, max_reply_mb (1
// to 512), request_pause_ms (0 to an hour), backoff_first_ms and backoff_max_ms (1 ms to an hour,
// the first no longer than the longest), refusals_before_pause (1 to 1000), title, link_qq,
// link_wangwang, link_guide, exclude_file, min_chars, max_chars, max_depth and
// max_words_per_seed (0, none, to a million; min_chars no more than max_chars), dedupe (seed,
// harvest, file). False, with `error` naming `source` and the wrong line, for an unknown
// key or a bad value; `settings` is then unchanged.
bool ParseSettingsText(std::string_view text, AppSettings& settings, std::string* error,
                       std::string_view source = "settings");

// Reads the settings file at `path` into `settings`, as ParseSettingsText does. False, with
// `error` set, when the file cannot be read or holds a wrong line; `settings` is then unchanged.
bool LoadSettingsFile(const std::filesystem::path& path, AppSettings& settings, std::string* error);

// Reads the settings the program starts with into `settings`: the file `given` (the command
// line's) when there is one, else the user's settings file `user_file` when that file exists.
// A given file takes the user's file's place: the user's file is then not read at all. False,
// with `error` set, when the file to be read cannot be read or holds a wrong line; `settings`
// is then unchanged.
bool LoadStartupSettings(const std::optional<std::filesystem::path>& given,
                         const std::filesystem::path& user_file, AppSettings& settings,
                         std::string* error);

}  // namespace lw
