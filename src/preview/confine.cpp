// SPDX-License-Identifier: GPL-2.0-or-later
#include "preview/confine.h"

#include <linux/capability.h>
#include <linux/prctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <span>

#include "preview/landlock.h"
#include "preview/own_namespaces.h"
#include "preview/system_call_filters.h"
#include "preview/wall_not_raised.h"

namespace confine {
namespace {

// Enough for the picture, a font file and the libraries' own descriptors;
// few enough that pipes cannot hold much of the kernel's memory.
constexpr rlim_t kMaxDescriptors = 32;

// Empties the bounding set (where the namespace lets it), the ambient set
// and the effective, permitted and inheritable sets.
void DropAllCapabilities() {
  for (int capability = 0; capability <= CAP_LAST_CAP; ++capability) {
    prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
  }
  prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3]{};
  Require(syscall(SYS_capset, &header, none) == 0, "capset");
}

void LimitDescriptors() {
  const rlimit limit{kMaxDescriptors, kMaxDescriptors};
  Require(setrlimit(RLIMIT_NOFILE, &limit) == 0, "setrlimit", "RLIMIT_NOFILE");
}

}  // namespace

TConfinement BeginConfinement(std::span<const char* const> readablePaths, TLayers layers) {
  TConfinement confinement{.Asked = layers};
  Require(prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0, "prctl", "PR_SET_NO_NEW_PRIVS");
  if (layers.Namespaces) confinement.Namespaces = EnterOwnNamespaces(readablePaths);
  DropAllCapabilities();
  if (layers.Filters) ForbidWritingFiles();
  return confinement;
}

void CompleteConfinement(TConfinement& confinement, std::span<const char* const> readablePaths) {
  LimitDescriptors();
  if (confinement.Asked.Landlock) confinement.LandlockAbi = RestrictFileSystem(readablePaths);
  if (confinement.Asked.Filters) AllowOnlyDecoding();
}

}  // namespace confine
