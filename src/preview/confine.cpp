// SPDX-License-Identifier: GPL-2.0-or-later
#include "preview/confine.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "preview/landlock.h"
#include "preview/own_namespaces.h"
#include "preview/system_call_filters.h"

namespace confine {
namespace {

// Enough for the picture, a font file and the libraries' own descriptors;
// few enough that pipes cannot hold much of the kernel's memory.
constexpr rlim_t kMaxDescriptors = 32;

// Empties the bounding set (where the namespace lets it), the ambient set
// and the effective, permitted and inheritable sets.
bool DropAllCapabilities() {
  for (int capability = 0; capability <= CAP_LAST_CAP; ++capability) {
    prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
  }
  prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3]{};
  return syscall(SYS_capset, &header, none) == 0;
}

bool LimitDescriptors() {
  const rlimit limit{kMaxDescriptors, kMaxDescriptors};
  return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

}  // namespace

TConfinement BeginConfinement(std::span<const char* const> readablePaths, TLayers layers) {
  TConfinement confinement{.Asked = layers};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return confinement;
  if (layers.Namespaces) {
    const TNamespaces entered = EnterOwnNamespaces(readablePaths);
    confinement.Namespaces = entered == TNamespaces::Entered;
    confinement.WallMissing = entered == TNamespaces::NotSetUp;
  }
  confinement.Capabilities = DropAllCapabilities();
  confinement.Filters = layers.Filters && confinement.Capabilities && ForbidWritingFiles();
  return confinement;
}

void CompleteConfinement(TConfinement& confinement, std::span<const char* const> readablePaths) {
  const bool limited = LimitDescriptors();
  if (confinement.Asked.Landlock) {
    const int abi = RestrictFileSystem(readablePaths);
    confinement.LandlockAbi = abi == kNotInForce ? 0 : abi;
    confinement.WallMissing = confinement.WallMissing || abi == kNotInForce;
  }
  confinement.Filters = confinement.Filters && limited && AllowOnlyDecoding();
}

}  // namespace confine
