/*
 * Answers the environment check with a constant true, touching no state.
 */
#include "framework/util/Util.h"

namespace Tessaro::Util {

bool CheckEnvironment() { return true; }

}  // namespace Tessaro::Util
