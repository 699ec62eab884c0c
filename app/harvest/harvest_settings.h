// What a harvest runs with.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>

#include "app/harvest/harvest_rules.h"
#include "app/harvest/refusal_backoff.h"
#include "app/output/file_ops.h"
#include "app/output/output_format.h"
#include "web/fetch_request.h"

namespace lw {

// How often a harvest's progress is saved while it runs.
inline constexpr std::chrono::milliseconds kSaveInterval{2000};

struct HarvestSettings {
  std::string endpoint;                             // scheme, host, optional port and path prefix
  std::filesystem::path output_file;                // accepted words are appended here
  OutputFormat output_format = OutputFormat::kGbk;  // how they are written there
  size_t max_reply_bytes = kDefaultMaxReplyBytes;   // a larger reply is a failed request
  BackoffSettings backoff;  // the pause after each request and the back-off on refusals
  // The first harvest ignores (and replaces) a saved state of an unfinished one.
  bool fresh = false;
  // The files the output and the state go through (the system's when not set), and how often
  // the state is saved.
  FileOps* files = nullptr;
  std::chrono::milliseconds save_interval = kSaveInterval;
  // What the harvest accepts, expands and writes beyond the seed's characters (nothing more by
  // default).
  HarvestRules rules;
};

}  // namespace lw
