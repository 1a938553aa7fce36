// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

// Builds the Debian package from the build tree, unpacks it into a folder of
// its own as dpkg would install it, and runs globe-render from there.
namespace {

namespace fs = std::filesystem;

// What a shell command prints, and whether it succeeded.
struct TOutput {
  bool Succeeded = false;
  std::string Text;
};

TOutput Shell(const std::string& command) {
  TOutput output;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  for (size_t count; (count = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    output.Text.append(buffer, count);
  }
  output.Succeeded = pclose(pipe) == 0;
  return output;
}

// Appended in steps: GCC 12 at -O3 warns of an overlap that cannot happen in
// "'" + text (its -Wrestrict's false alarm on a string's insert).
std::string Quoted(const fs::path& path) {
  std::string quoted = "'";
  quoted += path.string();
  quoted += "'";
  return quoted;
}

// Debian's name for the processor that this test, and so the package, was
// built for; on one that the project does not name, a native build's, which
// dpkg tells.
std::string BuiltFor() {
#if defined(__x86_64__)
  return "amd64";
#elif defined(__aarch64__)
  return "arm64";
#else
  std::string name = Shell("dpkg --print-architecture").Text;
  name.erase(name.find_last_not_of('\n') + 1);
  return name;
#endif
}

// The package is made once a process, in a folder of the process's own
// (CTest runs each test in a process of its own, side by side). Where it
// cannot be made, every test fails with the reason: a failure in
// SetUpTestSuite itself would only skip them.
class DebianPackage : public testing::Test {
 protected:
  static void SetUpTestSuite() { FFailure = Pack(); }
  static void TearDownTestSuite() {
    if (!FFolder.empty()) fs::remove_all(FFolder);
  }
  void SetUp() override { ASSERT_TRUE(FFailure.empty()) << FFailure; }

  // Why the package could not be made and unpacked, or nothing.
  static std::string Pack() {
    std::string folder = (fs::path(testing::TempDir()) / "orbelin-package-XXXXXX").string();
    if (!mkdtemp(folder.data())) return "mkdtemp: " + folder;
    FFolder = folder;
    const TOutput packed =
        Shell("cpack -G DEB --config " + Quoted(CPACK_CONFIG) + " -B " + Quoted(FFolder));
    if (!packed.Succeeded) return packed.Text;
    FPackage = FFolder / ("orbelin_" ORBELIN_VERSION "_" + BuiltFor() + ".deb");
    if (!fs::exists(FPackage)) return "no " + FPackage.filename().string() + ":\n" + packed.Text;
    const TOutput unpacked =
        Shell("dpkg-deb -x " + Quoted(FPackage) + " " + Quoted(FFolder / "root"));
    return unpacked.Succeeded ? "" : unpacked.Text;
  }

  static std::string Field(const std::string& name) {
    return Shell("dpkg-deb -f " + Quoted(FPackage) + " " + name).Text;
  }

  static inline std::string FFailure;
  static inline fs::path FFolder;
  static inline fs::path FPackage;
};

TEST_F(DebianPackage, StatesWhatItIsAndWhatItNeeds) {
  EXPECT_EQ(Field("Package"), "orbelin\n");
  EXPECT_EQ(Field("Version"), ORBELIN_VERSION "\n");
  EXPECT_EQ(Field("Section"), "science\n");
  EXPECT_EQ(Field("Architecture"), BuiltFor() + "\n");
  EXPECT_NE(Field("Maintainer"), "\n");
  EXPECT_NE(Field("Description").find("wireframe globe"), std::string::npos);
  const std::string depends = Field("Depends");
  for (const char* library : {"libqt6widgets6", "libqt6svg6", "libwmf", "libemf2svg", "libc6"}) {
    EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
  }
  // Without Qt's Wayland plugin the program runs through Xwayland.
  EXPECT_EQ(Field("Recommends"), "qt6-wayland\n");
}

TEST_F(DebianPackage, HoldsTheProgramsAndTheirDesktopFiles) {
  const fs::path usr = FFolder / "root" / "usr";
  for (const char* file : {"bin/Orbelin", "libexec/orbelin/orbelin-preview", "bin/globe-render",
                           "share/applications/org.orbelin.Orbelin.desktop",
                           "share/metainfo/org.orbelin.Orbelin.metainfo.xml",
                           "share/man/man1/Orbelin.1.gz", "share/man/man1/globe-render.1.gz",
                           "share/doc/orbelin/copyright", "share/doc/orbelin/changelog.gz",
                           "share/icons/hicolor/scalable/apps/org.orbelin.Orbelin.svg"}) {
    EXPECT_TRUE(fs::is_regular_file(usr / file)) << file;
  }
  EXPECT_FALSE(fs::exists(usr / "bin/orbelin-preview")) << "the helper is off the search path";
  for (const char* size : {"16x16", "32x32", "48x48", "64x64", "128x128", "256x256"}) {
    EXPECT_TRUE(fs::is_regular_file(usr / "share/icons/hicolor" / size / "apps" /
                                    "org.orbelin.Orbelin.png"))
        << size;
  }
}

// The errors and warnings of a report of lintian's or appstream's, one a
// line.
std::vector<std::string> Complaints(const std::string& report) {
  std::vector<std::string> complaints;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    line.erase(0, line.find_first_not_of(' '));
    if (line.starts_with("E: ") || line.starts_with("W: ")) complaints.push_back(line);
  }
  return complaints;
}

// The project owns no address: the package's maintainer has one only where
// a packager gives it (ORBELIN_MAINTAINER). Without one, the Maintainer
// field and the changelog's trailer line lack the address that Debian's
// policy asks for, and lintian says so.
constexpr std::array kWithoutAMaintainersAddress = {
    "E: orbelin: malformed-contact Maintainer ",
    "W: orbelin: syntax-error-in-debian-changelog \"badly formatted trailer line\"",
    "W: orbelin: syntax-error-in-debian-changelog \"found eof where expected more change data",
};
// Nor has the metainfo a homepage unless a packager gives one
// (ORBELIN_HOMEPAGE), which appstream 1.0 asks for; lintian then reports
// that appstream's check of the package failed.
constexpr const char* kAppStreamFailed = "W: orbelin: appstream-metadata-validation-failed ";

// Whether appstream's own check of the unpacked package finds nothing but
// the missing homepage.
bool AppStreamWantsOnlyAHomepage(const fs::path& root) {
  const std::vector<std::string> complaints =
      Complaints(Shell("appstreamcli validate-tree --no-net " + Quoted(root)).Text);
  return !complaints.empty() &&
         std::all_of(complaints.begin(), complaints.end(), [](const std::string& complaint) {
           return complaint.ends_with(": url-homepage-missing");
         });
}

// Errors and warnings only: the informational tags that remain are that the
// binaries keep GCC's version note (.comment), which CPack's strip leaves,
// and that Orbelin, though built with _FORTIFY_SOURCE, makes no call whose
// buffer size the compiler can check, so that no checked function is linked.
TEST_F(DebianPackage, PassesLintian) {
  const TOutput lintian = Shell("lintian " + Quoted(FPackage));
  ASSERT_TRUE(lintian.Succeeded || !Complaints(lintian.Text).empty()) << lintian.Text;
  const bool addressed = Field("Maintainer").find('<') != std::string::npos;
  const bool homepage = Field("Homepage") != "\n";
  for (const std::string& complaint : Complaints(lintian.Text)) {
    const bool noAddress =
        !addressed &&
        std::any_of(kWithoutAMaintainersAddress.begin(), kWithoutAMaintainersAddress.end(),
                    [&](const char* start) { return complaint.starts_with(start); });
    const bool noHomepage = !homepage && complaint.starts_with(kAppStreamFailed) &&
                            AppStreamWantsOnlyAHomepage(FFolder / "root");
    EXPECT_TRUE(noAddress || noHomepage) << complaint;
  }
}

TEST_F(DebianPackage, HasTheMaintainerAndHomepageThatThePackagerGave) {
  EXPECT_EQ(Field("Maintainer"), ORBELIN_MAINTAINER "\n");
  // dpkg-deb prints an empty line for a field that the package lacks.
  EXPECT_EQ(Field("Homepage"), ORBELIN_HOMEPAGE "\n");
}

TEST_F(DebianPackage, ItsGlobeRenderRuns) {
  const fs::path globeRender = FFolder / "root" / "usr" / "bin" / "globe-render";
  EXPECT_EQ(Shell(Quoted(globeRender) + " --version").Text, "globe-render " ORBELIN_VERSION "\n");
  const TOutput trace = Shell(Quoted(globeRender) + " --trace | wc -l");
  EXPECT_TRUE(trace.Succeeded);
  EXPECT_EQ(trace.Text, "12640\n");
}

}  // namespace
