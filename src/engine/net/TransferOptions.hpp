#pragma once
// The bounds and schemes of one transfer, kept by the request itself so that every
// implementation of the engine's requests (libcurl here, a browser's fetch elsewhere) applies
// the same ones. The defaults keep a stalled or endless answer from holding a caller forever.

#include <cstddef>
#include <string_view>

namespace engine {

struct TransferOptions {
  /// The whole transfer, connecting included, in milliseconds; 0 = no limit (the stall limit
  /// below still ends a transfer that stops moving).
  long timeoutMs = 0;
  /// Connecting (name lookup, TCP and TLS handshakes), in milliseconds; 10 s by default.
  long connectTimeoutMs = 10000;
  /// A transfer slower than this many bytes per second for `lowSpeedSeconds` fails as timed
  /// out; 0 = no such limit. 1 byte/s by default, so only a stalled answer trips it.
  long lowSpeedBytesPerSecond = 1;
  /// Seconds the speed may stay below `lowSpeedBytesPerSecond`; 30 s by default.
  long lowSpeedSeconds = 30;
  /// Largest answer body accepted, in bytes; a longer one fails with "Answer too large".
  /// 0 = no limit (for bodies that go to a file, not to memory). 64 MiB by default.
  std::size_t maxBodyBytes = std::size_t{64} * 1024 * 1024;
  /// Whether file:// URLs may be read; only streaming-assets reads turn it on. Redirects never
  /// lead to a file, whatever this says.
  bool allowFileUrls = false;

  /// True when `url`'s scheme is http or https, or file when `allowFileUrls` is on (case-blind).
  bool AllowsScheme(std::string_view url) const;
};

}  // namespace engine
