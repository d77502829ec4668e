/*
 * Queries CPUID once, caches the result in a function-local static, and combines it with an atomic
 * override. The public functions use this to say whether digest code may take the SHA or PCLMULQDQ
 * path. Off x86 both answers are always 0.
 */
#include "util/cpu_features.h"

#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {

struct CpuFeatures {
  bool sha = false;     // SHA-NI plus the SSSE3/SSE4.1 shuffles its code needs
  bool pclmul = false;  // PCLMULQDQ (SSE2 is baseline on x86-64)
};

CpuFeatures detect() {
  CpuFeatures f;
#if defined(__x86_64__) || defined(__i386__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  const unsigned max_leaf = __get_cpuid_max(0, nullptr);
  // Without leaf 1 every feature stays false.
  if (max_leaf < 1 || !__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return f;
  const bool pclmul = (ecx & (1u << 1)) != 0;
  const bool ssse3 = (ecx & (1u << 9)) != 0;
  const bool sse41 = (ecx & (1u << 19)) != 0;
  const bool sse2 = (edx & (1u << 26)) != 0;
  bool sha = false;
  // The SHA bit lives in leaf 7, subleaf 0, EBX bit 29. It is only queried when the maximum leaf
  // reaches 7.
  if (max_leaf >= 7 && __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) sha = (ebx & (1u << 29)) != 0;
  f.sha = sha && ssse3 && sse41;
  f.pclmul = pclmul && sse2;
#endif
  return f;
}

const CpuFeatures& features() {
  static const CpuFeatures f = detect();  // thread-safe one-time init
  return f;
}

std::atomic<int> g_force_portable{0};

}  // namespace

extern "C" void vesperkit_digest_force_portable(int on) {
  // Relaxed ordering, since the flag guards no other data and only picks a path.
  g_force_portable.store(on != 0, std::memory_order_relaxed);
}

extern "C" int vesperkit_digest_fast_sha(void) {
  return features().sha && !g_force_portable.load(std::memory_order_relaxed);
}

extern "C" int vesperkit_digest_fast_crc32(void) {
  return features().pclmul && !g_force_portable.load(std::memory_order_relaxed);
}
