// SPDX-License-Identifier: GPL-2.0-or-later
// Prints on one line what the kernel offers the preview helper's walls, to
// the user that runs it: Landlock's ABI or why there is none, whether user
// namespaces may be made, and the newer calls that some attacks make.
//   print_kernel_offers

#include <string.h>
#include <sys/utsname.h>

#include <iostream>
#include <string>

#include "preview/confined_attacks.h"
#include "preview/kernel_offers.h"

namespace {

using confine::testing::TNamespaces;

std::string Landlock() {
  const confine::testing::TLandlockOffer offer = confine::testing::LandlockOffered();
  if (offer.Abi > 0) return "ABI " + std::to_string(offer.Abi);
  return std::string("not offered (") + strerrorname_np(offer.Refusal) + ")";
}

const char* Namespaces() {
  switch (confine::testing::NamespacesOffered()) {
    case TNamespaces::kOffered:
      return "offered";
    case TNamespaces::kNoUserNamespace:
      return "refused";
    case TNamespaces::kNoneInside:
      return "a user namespace, but no mount, IPC or network one in it";
  }
  return "unknown";
}

const char* Has(long call) { return confine::testing::KernelHas(call) ? "yes" : "no"; }

}  // namespace

int main() {
  utsname system{};
  uname(&system);
  std::cout << "kernel " << system.release << ", Landlock " << Landlock() << ", user namespaces "
            << Namespaces() << ", fchmodat2 " << Has(confine::testing::kFchmodat2)
            << ", setxattrat " << Has(confine::testing::kSetxattrat) << '\n';
  return 0;
}
