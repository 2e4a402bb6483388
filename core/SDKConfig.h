/*
 * Gives each build channel a fixed number that fits a 32-bit signed integer.
 */
#pragma once
// The build channels: each publisher has a live channel (odd) and a test twin (even).

#include <cstdint>

namespace Tessaro {

// Pair n holds 2n-1 and 2n: SDK_ARAB is 5 and its twin 6, the third pair. SDK_Default is even yet
// no test twin, so a parity check has to leave out 0 first. The next free pair is 45 and 46.
enum class SDKConfig : int32_t {
  SDK_Default = 0,
  SDK_Tamsel = 1, SDK_Tamsel_TEST = 2,
  SDK_PELUNA = 3, SDK_PELUNA_TEST = 4,
  SDK_ARAB = 5, SDK_ARAB_TEST = 6,
  SDK_VOSTREL = 7, SDK_VOSTREL_TEST = 8,
  SDK_MIRANO = 9, SDK_MIRANO_TEST = 10,
  SDK_TESKA = 11, SDK_TESKA_TEST = 12,
  SDK_Ulvak = 13, SDK_Ulvak_TEST = 14,
  SDK_DORIVAN_JP = 15, SDK_DORIVAN_JP_TEST = 16,
  SDK_FELLOR = 17, SDK_FELLOR_TEST = 18,
  SDK_KORQUILLO = 19, SDK_KORQUILLO_TEST = 20,
  SDK_KORSerbane = 21, SDK_KORSerbane_TEST = 22,
  SDK_Quorrin = 23, SDK_Quorrin_TEST = 24,
  SDK_TAMBERLO = 25, SDK_TAMBERLO_TEST = 26,
  SDK_FELLOR2 = 27, SDK_FELLOR2_TEST = 28,
  SDK_VESKA = 29, SDK_VESKA_TEST = 30,
  SDK_Halvex = 31, SDK_Halvex_TEST = 32,
  SDK_PLOV = 33, SDK_PLOV_TEST = 34,
  SDK_FELLOR_EN = 35, SDK_FELLOR_EN_TEST = 36,
  SDK_PLOV_HW = 37, SDK_PLOV_HW_TEST = 38,
  SDK_TIRMSDK = 39, SDK_TIRMSDK_TEST = 40,
  SDK_TIRMSDK2 = 41, SDK_TIRMSDK2_TEST = 42,
  SDK_FELLOR_EN2 = 43, SDK_FELLOR_EN2_TEST = 44,
};

}  // namespace Tessaro
