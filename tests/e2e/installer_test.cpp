// The 64-bit build's installer, run the way a player runs it: silently into
// the current user's profile. What it leaves is read back through the
// system's own interfaces (known folders, shell links, the registry, the
// installed file's version block), so that the checks hold on Windows as they
// do under Wine.

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "installer_config.h"  // generated: the installers and the values they were built with
#include "tests/e2e/quorvale_app.h"
#include "tests/support/deadline.h"
#include "toolkit/com_ptr.h"
#include "toolkit/handle_owner.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr Millis kInstallTimeout{60000};
constexpr wchar_t kUninstallRoot[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr wchar_t kSessionManager[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr wchar_t kPendingRenames[] = L"PendingFileRenameOperations";

std::wstring Widen(const char* text) {
  std::string narrow(text);
  return std::wstring(narrow.begin(), narrow.end());  // the generated values are ASCII
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

std::wstring KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR raw = nullptr;
  HRESULT result = SHGetKnownFolderPath(id, 0, nullptr, &raw);
  std::unique_ptr<wchar_t, void (*)(void*)> owner(raw, &CoTaskMemFree);
  if (FAILED(result)) throw DriverError("SHGetKnownFolderPath failed");
  return raw;
}

std::vector<char> FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DriverError("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::wstring> FileNames(const fs::path& folder) {
  std::set<std::wstring> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().wstring());
  }
  return names;
}

std::optional<std::wstring> RegistryText(HKEY root, const std::wstring& key, const wchar_t* name) {
  DWORD bytes = 0;
  if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::wstring text(bytes / sizeof(wchar_t), L'\0');
  if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, text.data(), &bytes) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  text.resize(wcsnlen(text.c_str(), text.size()));
  return text;
}

std::optional<DWORD> RegistryNumber(HKEY root, const std::wstring& key, const wchar_t* name) {
  DWORD value = 0;
  DWORD bytes = sizeof(value);
  if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &bytes) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  return value;
}

bool RegistryKeyExists(HKEY root, const std::wstring& key) {
  tk::RegistryKey opened;
  return RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, opened.Put()) == ERROR_SUCCESS;
}

// A registry value as it is stored, or nothing when there is none.
struct RawValue {
  bool present = false;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
  bool operator==(const RawValue&) const = default;
};

RawValue ReadRaw(HKEY root, const wchar_t* key, const wchar_t* name) {
  RawValue value;
  DWORD bytes = 0;
  if (RegGetValueW(root, key, name, RRF_RT_ANY | RRF_NOEXPAND, &value.type, nullptr, &bytes) !=
      ERROR_SUCCESS) {
    return value;
  }
  value.data.resize(bytes);
  if (RegGetValueW(root, key, name, RRF_RT_ANY | RRF_NOEXPAND, &value.type, value.data.data(),
                   &bytes) == ERROR_SUCCESS) {
    value.present = true;
    value.data.resize(bytes);
  }
  return value;
}

void WriteRaw(HKEY root, const wchar_t* key, const wchar_t* name, const RawValue& value) {
  tk::RegistryKey opened;
  if (RegOpenKeyExW(root, key, 0, KEY_SET_VALUE, opened.Put()) != ERROR_SUCCESS) return;
  if (value.present) {
    RegSetValueExW(opened.Get(), name, 0, value.type, value.data.data(),
                   static_cast<DWORD>(value.data.size()));
  } else {
    RegDeleteValueW(opened.Get(), name);
  }
}

// The version and publisher that the file's version block gives.
struct VersionBlock {
  std::wstring version;
  std::wstring company;
};

VersionBlock ReadVersionBlock(const std::wstring& file) {
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
  if (size == 0) throw DriverError("no version block in " + Narrow(file));
  std::vector<BYTE> data(size);
  if (GetFileVersionInfoW(file.c_str(), 0, size, data.data()) == FALSE) {
    throw DriverError("GetFileVersionInfoW of " + Narrow(file) + " failed");
  }
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) == FALSE ||
      length < sizeof(VS_FIXEDFILEINFO)) {
    throw DriverError("no fixed version in " + Narrow(file));
  }
  VersionBlock block;
  block.version = std::to_wstring(HIWORD(fixed->dwProductVersionMS)) + L"." +
                  std::to_wstring(LOWORD(fixed->dwProductVersionMS)) + L"." +
                  std::to_wstring(HIWORD(fixed->dwProductVersionLS)) + L"." +
                  std::to_wstring(LOWORD(fixed->dwProductVersionLS));
  struct Translation {
    WORD language;
    WORD codePage;
  };
  Translation* translation = nullptr;
  if (VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation",
                     reinterpret_cast<void**>(&translation), &length) == FALSE ||
      length < sizeof(Translation)) {
    throw DriverError("no translation in the version block of " + Narrow(file));
  }
  wchar_t path[64] = {};
  swprintf(path, std::size(path), L"\\StringFileInfo\\%04x%04x\\CompanyName", translation->language,
           translation->codePage);
  wchar_t* company = nullptr;
  if (VerQueryValueW(data.data(), path, reinterpret_cast<void**>(&company), &length) != FALSE &&
      company != nullptr) {
    block.company = company;
  }
  return block;
}

BOOL CALLBACK CollectResourceName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) {
  // EnumResourceNamesW hands the list back through its integer parameter.
  auto* names = reinterpret_cast<std::vector<std::wstring>*>(param);  // NOLINT
  names->push_back(IS_INTRESOURCE(name) ? L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name))
                                        : std::wstring(name));
  return TRUE;
}

// The icon that a shortcut or an uninstall entry means by "file,index": a
// non-negative index counts the file's icon groups in resource order, a
// negative one names a group by its number.
std::wstring IconGroupAt(const std::wstring& file, int index) {
  std::unique_ptr<std::remove_pointer_t<HMODULE>, decltype(&FreeLibrary)> module(
      LoadLibraryExW(file.c_str(), nullptr,
                     LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE),
      &FreeLibrary);
  if (!module) throw DriverError("cannot open " + Narrow(file) + " for its resources");
  if (index < 0) return L"#" + std::to_wstring(-index);
  std::vector<std::wstring> names;
  EnumResourceNamesW(module.get(), RT_GROUP_ICON, &CollectResourceName,
                     reinterpret_cast<LONG_PTR>(&names));
  return static_cast<size_t>(index) < names.size() ? names[static_cast<size_t>(index)] : L"";
}

std::wstring Unquoted(const std::wstring& text) {
  if (text.size() >= 2 && text.front() == L'"' && text.back() == L'"') {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

// "file,index" (the file perhaps quoted), as DisplayIcon holds it.
std::pair<std::wstring, int> SplitIconLocation(const std::wstring& location) {
  size_t comma = location.find_last_of(L',');
  if (comma == std::wstring::npos) return {Unquoted(location), 0};
  return {Unquoted(location.substr(0, comma)), std::stoi(location.substr(comma + 1))};
}

class ComApartment {
 public:
  ComApartment() {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
      throw DriverError("CoInitializeEx failed");
    }
  }
  ~ComApartment() { CoUninitialize(); }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
};

struct ShellLinkView {
  std::wstring target;
  std::wstring iconFile;
  int iconIndex = 0;
};

ShellLinkView ReadShellLink(const std::wstring& path) {
  tk::ComPtr<IShellLinkW> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              link.PutVoid()))) {
    throw DriverError("cannot create a shell link object");
  }
  auto file = link.As<IPersistFile>(IID_IPersistFile);
  if (!file || FAILED(file->Load(path.c_str(), STGM_READ))) {
    throw DriverError("cannot load the shortcut " + Narrow(path));
  }
  ShellLinkView view;
  wchar_t buffer[MAX_PATH] = {};
  if (FAILED(link->GetPath(buffer, MAX_PATH, nullptr, SLGP_RAWPATH))) {
    throw DriverError("the shortcut " + Narrow(path) + " has no target path");
  }
  view.target = buffer;
  buffer[0] = L'\0';
  if (FAILED(link->GetIconLocation(buffer, MAX_PATH, &view.iconIndex))) {
    throw DriverError("the shortcut " + Narrow(path) + " has no icon location");
  }
  view.iconFile = buffer;
  return view;
}

// Runs a command line to the end of every process it starts: an uninstaller
// hands over to a copy of itself and returns at once. All of them run in one
// job, whose port says when the last one has gone; a job left behind by a
// failed check ends them. Gives the exit code of the first process.
DWORD RunToEnd(const std::wstring& commandLine) {
  UniqueHandle job(CreateJobObjectW(nullptr, nullptr));
  UniqueHandle port(CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1));
  if (job.Get() == nullptr || port.Get() == nullptr) throw DriverError("cannot make a job");
  JOBOBJECT_ASSOCIATE_COMPLETION_PORT association{job.Get(), port.Get()};
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (SetInformationJobObject(job.Get(), JobObjectAssociateCompletionPortInformation, &association,
                              sizeof(association)) == FALSE ||
      SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits,
                              sizeof(limits)) == FALSE) {
    throw DriverError("cannot set up the job");
  }
  std::wstring mutableLine = commandLine;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (CreateProcessW(nullptr, mutableLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                     nullptr, nullptr, &startup, &info) == FALSE) {
    throw DriverError("cannot start " + Narrow(commandLine));
  }
  UniqueHandle process(info.hProcess);
  UniqueHandle thread(info.hThread);
  if (AssignProcessToJobObject(job.Get(), process.Get()) == FALSE) {
    TerminateProcess(process.Get(), 1);
    throw DriverError("cannot put " + Narrow(commandLine) + " in a job");
  }
  ResumeThread(thread.Get());

  const support::Deadline deadline(kInstallTimeout);
  for (;;) {
    const Millis left = deadline.Left();
    DWORD message = 0;
    ULONG_PTR key = 0;
    LPOVERLAPPED overlapped = nullptr;
    if (left.count() <= 0 || GetQueuedCompletionStatus(port.Get(), &message, &key, &overlapped,
                                                       static_cast<DWORD>(left.count())) == FALSE) {
      throw DriverError("timed out after " + std::to_string(kInstallTimeout.count()) +
                        " ms waiting for " + Narrow(commandLine) + " and what it started");
    }
    if (key == reinterpret_cast<ULONG_PTR>(job.Get()) &&
        message == JOB_OBJECT_MSG_ACTIVE_PROCESS_ZERO) {
      break;
    }
  }
  DWORD code = 0;
  GetExitCodeProcess(process.Get(), &code);
  return code;
}

std::wstring Quoted(const std::wstring& path) {
  return L"\"" + path + L"\"";
}

// Where one deployment's install puts things in the current user's profile.
struct InstallPlaces {
  std::wstring folderName;  // the deployment's install folder
  fs::path defaultFolder;
  fs::path startMenuLink;
  fs::path desktopLink;
  std::wstring entryKey;

  explicit InstallPlaces(const std::wstring& name)
      : folderName(name),
        defaultFolder(fs::path(KnownFolder(FOLDERID_LocalAppData)) / L"Programs" / name),
        startMenuLink(fs::path(KnownFolder(FOLDERID_Programs)) / (name + L".lnk")),
        desktopLink(fs::path(KnownFolder(FOLDERID_Desktop)) / (name + L".lnk")),
        entryKey(std::wstring(kUninstallRoot) + L"\\" + name) {}
};

// Everything an install and an uninstall can leave in the profile. A test
// starts only where none of it is (it would change a real install otherwise)
// and removes whatever of it is there when it ends, however it ends, so that
// the session's prefix is left as it was found. That includes the copy of
// itself that the uninstaller runs from the temporary folder: it cannot
// delete itself, and only an administrator's uninstaller can have it deleted
// at the next restart (which is why the pending renames are put back too).
// A fresh Wine prefix lacks the folder of per-user programs and the key of
// uninstall entries that every Windows profile has; the guard makes them for
// the test, as they would be found, and removes them again.
class ProfileGuard {
 public:
  ProfileGuard(const InstallPlaces& places, std::vector<fs::path> otherFolders)
      : places_(places),
        folders_(std::move(otherFolders)),
        pendingRenames_(ReadRaw(HKEY_LOCAL_MACHINE, kSessionManager, kPendingRenames)) {
    wchar_t temp[MAX_PATH + 1] = {};
    if (GetTempPathW(MAX_PATH + 1, temp) == 0) throw DriverError("GetTempPathW failed");
    temp_ = temp;
    folders_.push_back(places_.defaultFolder);
    tempBefore_ = UninstallerCopies();
    startedClean_ = Present().empty();
    if (!startedClean_) return;
    std::error_code ignored;
    madeProgramsFolder_ = fs::create_directory(places_.defaultFolder.parent_path(), ignored);
    if (!RegistryKeyExists(HKEY_CURRENT_USER, kUninstallRoot)) {
      tk::RegistryKey made;
      madeUninstallKey_ = RegCreateKeyExW(HKEY_CURRENT_USER, kUninstallRoot, 0, nullptr, 0,
                                          KEY_READ, nullptr, made.Put(), nullptr) == ERROR_SUCCESS;
    }
  }
  ~ProfileGuard() {
    if (startedClean_) Clear();
  }
  ProfileGuard(const ProfileGuard&) = delete;
  ProfileGuard& operator=(const ProfileGuard&) = delete;

  // Whether none of it was there when the guard was made; only then does
  // the guard remove anything.
  bool StartedClean() const { return startedClean_; }

  // What of an install is there now, one line each.
  std::string Present() const {
    std::string found;
    std::error_code ignored;
    for (const fs::path& path : {places_.startMenuLink, places_.desktopLink}) {
      if (fs::exists(path, ignored)) found += path.string() + "\n";
    }
    for (const fs::path& folder : folders_) {
      if (fs::exists(folder, ignored)) found += folder.string() + "\n";
    }
    if (RegistryKeyExists(HKEY_CURRENT_USER, places_.entryKey)) {
      found += "HKCU\\" + Narrow(places_.entryKey) + "\n";
    }
    return found;
  }

 private:
  std::set<fs::path> UninstallerCopies() const {
    std::set<fs::path> copies;
    std::error_code error;
    for (fs::directory_iterator it(temp_, error), end; !error && it != end; it.increment(error)) {
      std::wstring name = it->path().filename().wstring();
      if (name.rfind(L"~nsu", 0) == 0) copies.insert(it->path());
    }
    return copies;
  }

  void Clear() {
    std::error_code ignored;
    fs::remove(places_.startMenuLink, ignored);
    fs::remove(places_.desktopLink, ignored);
    for (const fs::path& folder : folders_) fs::remove_all(folder, ignored);
    RegDeleteTreeW(HKEY_CURRENT_USER, places_.entryKey.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, places_.entryKey.c_str());
    for (const fs::path& copy : UninstallerCopies()) {
      if (tempBefore_.count(copy) == 0) fs::remove_all(copy, ignored);
    }
    if (ReadRaw(HKEY_LOCAL_MACHINE, kSessionManager, kPendingRenames) != pendingRenames_) {
      WriteRaw(HKEY_LOCAL_MACHINE, kSessionManager, kPendingRenames, pendingRenames_);
    }
    // Only when empty: another program's entry or folder stays.
    if (madeProgramsFolder_) fs::remove(places_.defaultFolder.parent_path(), ignored);
    if (madeUninstallKey_) RegDeleteKeyW(HKEY_CURRENT_USER, kUninstallRoot);
  }

  const InstallPlaces& places_;
  std::vector<fs::path> folders_;
  fs::path temp_;
  RawValue pendingRenames_;
  std::set<fs::path> tempBefore_;
  bool startedClean_ = false;
  bool madeProgramsFolder_ = false;
  bool madeUninstallKey_ = false;
};

class InstallerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(installer_)) << Narrow(installer_);
    ASSERT_TRUE(fs::exists(olderInstaller_)) << Narrow(olderInstaller_);
    ASSERT_TRUE(guard_.StartedClean()) << "an install of " << Narrow(places_.folderName)
                                       << " is here already, which the test would change:\n"
                                       << guard_.Present();
  }

  // Runs an installer with /S (and /D=folder when given); it must succeed.
  void InstallSilently(const std::wstring& installer, const fs::path& folder = {}) {
    std::wstring line = Quoted(installer) + L" /S";
    // /D= comes last and unquoted: the installer takes the rest of the line.
    if (!folder.empty()) line += L" /D=" + folder.wstring();
    ASSERT_EQ(RunToEnd(line), 0U) << Narrow(line);
  }

  std::wstring Entry(const wchar_t* name) const {
    return RegistryText(HKEY_CURRENT_USER, places_.entryKey, name).value_or(L"(missing)");
  }

  // The uninstaller that the entry names, as the system's list of programs
  // would run it.
  fs::path UninstallerOfEntry() const { return Unquoted(Entry(L"UninstallString")); }

  // Entries of this deployment among all of the user's uninstall entries.
  int EntriesNamed(const std::wstring& displayName) const {
    tk::RegistryKey root;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kUninstallRoot, 0, KEY_READ, root.Put()) !=
        ERROR_SUCCESS) {
      return 0;
    }
    int count = 0;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
      DWORD length = static_cast<DWORD>(std::size(name));
      if (RegEnumKeyExW(root.Get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
          ERROR_SUCCESS) {
        break;
      }
      std::wstring key = std::wstring(kUninstallRoot) + L"\\" + name;
      if (RegistryText(HKEY_CURRENT_USER, key, L"DisplayName") == displayName) ++count;
    }
    return count;
  }

  // Everything that an install into `folder` of this build must show.
  void ExpectInstalledIn(const fs::path& folder) {
    SCOPED_TRACE("installed in " + folder.string());
    const fs::path exe = folder / L"Quorvale.exe";
    ASSERT_TRUE(fs::exists(exe));
    EXPECT_TRUE(FileBytes(exe) == FileBytes(QuorvalePath())) << "not the build's executable";
    const fs::path uninstaller = UninstallerOfEntry();
    EXPECT_TRUE(SamePath(uninstaller.parent_path().wstring(), folder.wstring()))
        << Narrow(Entry(L"UninstallString"));
    EXPECT_TRUE(fs::exists(uninstaller)) << uninstaller.string();
    EXPECT_EQ(FileNames(folder),
              (std::set<std::wstring>{L"Quorvale.exe", uninstaller.filename().wstring()}));

    for (const fs::path& linkPath : {places_.startMenuLink, places_.desktopLink}) {
      SCOPED_TRACE("shortcut " + linkPath.string());
      ASSERT_TRUE(fs::exists(linkPath));
      ShellLinkView link = ReadShellLink(linkPath.wstring());
      EXPECT_TRUE(SamePath(link.target, exe.wstring())) << Narrow(link.target);
      EXPECT_TRUE(SamePath(link.iconFile, exe.wstring())) << Narrow(link.iconFile);
      EXPECT_EQ(IconGroupAt(link.iconFile, link.iconIndex), L"MAINICON")
          << "icon index " << link.iconIndex;
    }

    // The entry's values come from the installed file itself where it has them.
    VersionBlock block = ReadVersionBlock(exe.wstring());
    EXPECT_EQ(EntriesNamed(places_.folderName), 1);
    EXPECT_EQ(Entry(L"DisplayName"), places_.folderName);
    EXPECT_EQ(Entry(L"DisplayVersion"), block.version);
    EXPECT_EQ(Entry(L"Publisher"), block.company);
    EXPECT_FALSE(block.company.empty());
    auto [iconFile, iconIndex] = SplitIconLocation(Entry(L"DisplayIcon"));
    EXPECT_TRUE(SamePath(iconFile, exe.wstring())) << Narrow(Entry(L"DisplayIcon"));
    EXPECT_EQ(IconGroupAt(iconFile, iconIndex), L"MAINICON");
    EXPECT_TRUE(SamePath(Entry(L"InstallLocation"), folder.wstring()));
    EXPECT_EQ(Entry(L"UninstallString"), Quoted(uninstaller.wstring()));
    // The size in KiB of what is installed; the installer may round either way.
    uintmax_t bytes = fs::file_size(exe) + fs::file_size(uninstaller);
    std::optional<DWORD> size =
        RegistryNumber(HKEY_CURRENT_USER, places_.entryKey, L"EstimatedSize");
    ASSERT_TRUE(size.has_value());
    EXPECT_GE(*size, bytes / 1024);
    EXPECT_LE(*size, (bytes + 1023) / 1024);
  }

  void UninstallSilently() {
    ASSERT_EQ(RunToEnd(Quoted(UninstallerOfEntry().wstring()) + L" /S"), 0U);
  }

  ComApartment com_;
  const std::wstring installer_ = HostPath(QV_E2E_INSTALLER);
  const std::wstring olderInstaller_ = HostPath(QV_E2E_OLDER_INSTALLER);
  const InstallPlaces places_{Widen(QV_E2E_INSTALL_FOLDER)};
  // A folder the player chooses instead of the default one.
  const fs::path chosenFolder_ =
      fs::path(KnownFolder(FOLDERID_LocalAppData)) / (places_.folderName + L" chosen folder");
  ProfileGuard guard_{places_, {chosenFolder_}};
};

TEST_F(InstallerTest, InstallsRunsInstallsAgainInPlaceAndUninstallsWithoutATrace) {
  InstallSilently(installer_);
  ExpectInstalledIn(places_.defaultFolder);
  if (HasFatalFailure()) return;

  {
    // The program that the Start-menu shortcut starts comes up to its launcher.
    QuorvaleRun run(ReadShellLink(places_.startMenuLink.wstring()).target);
    run.WaitUntilStarted();
    Post(run.Launcher(), WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(), 0U);
  }

  InstallSilently(installer_);
  ExpectInstalledIn(places_.defaultFolder);
  if (HasFatalFailure()) return;

  UninstallSilently();
  EXPECT_EQ(guard_.Present(), "") << "left behind by the uninstaller";
  // What the installer found there stays.
  EXPECT_TRUE(fs::is_directory(places_.defaultFolder.parent_path()));
  EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallRoot));
  EXPECT_TRUE(fs::is_directory(places_.desktopLink.parent_path()));
  EXPECT_TRUE(fs::is_directory(places_.startMenuLink.parent_path()));
}

TEST_F(InstallerTest, NewerOverOlderReplacesItWhereThePlayerPutItAndUninstallKeepsThePlayersFiles) {
  InstallSilently(olderInstaller_, chosenFolder_);
  ASSERT_EQ(Entry(L"DisplayVersion"), Widen(QV_E2E_OLDER_VERSION));
  ASSERT_TRUE(FileBytes(chosenFolder_ / L"Quorvale.exe") == FileBytes(HostPath(QV_E2E_OLDER_EXE)))
      << "the older version's file";
  ASSERT_NE(Widen(QV_E2E_OLDER_VERSION), ReadVersionBlock(QuorvalePath()).version);

  // No folder given: the newer one goes where the older one is.
  InstallSilently(installer_);
  ExpectInstalledIn(chosenFolder_);
  EXPECT_FALSE(fs::exists(places_.defaultFolder));
  if (HasFatalFailure()) return;

  const fs::path notes = chosenFolder_ / L"notes.txt";
  std::ofstream(notes) << "the player's own file\n";
  UninstallSilently();
  ASSERT_TRUE(fs::is_directory(chosenFolder_)) << "the player's file went with the folder";
  EXPECT_EQ(FileNames(chosenFolder_), std::set<std::wstring>{L"notes.txt"});
  EXPECT_FALSE(fs::exists(places_.startMenuLink));
  EXPECT_FALSE(fs::exists(places_.desktopLink));
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, places_.entryKey));
}

// The same installer signed as scripts/package.sh signs (with a throwaway
// certificate, by the test that runs first): it installs the signed program,
// which starts, and an uninstaller, whose copies are kept on the host side,
// where osslsigncode verifies them once this test has passed.
TEST_F(InstallerTest, SignedInstallerInstallsTheSignedProgramAndAnUninstaller) {
  const std::wstring signedInstaller = HostPath(QV_E2E_SIGNED_INSTALLER);
  ASSERT_TRUE(fs::exists(signedInstaller)) << Narrow(signedInstaller);
  InstallSilently(signedInstaller);
  const fs::path exe = places_.defaultFolder / L"Quorvale.exe";
  ASSERT_TRUE(fs::exists(exe));
  EXPECT_TRUE(FileBytes(exe) == FileBytes(HostPath(QV_E2E_SIGNED_EXE))) << "not the signed program";
  const fs::path uninstaller = UninstallerOfEntry();
  ASSERT_TRUE(fs::exists(uninstaller)) << uninstaller.string();
  {
    // The signed program comes up to its launcher as the unsigned one does.
    QuorvaleRun run(exe.wstring());
    run.WaitUntilStarted();
    Post(run.Launcher(), WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(), 0U);
  }

  const fs::path kept = HostPath(QV_E2E_SIGNED_INSTALLED);
  fs::create_directories(kept);
  fs::copy_file(exe, kept / L"Quorvale.exe", fs::copy_options::overwrite_existing);
  fs::copy_file(uninstaller, kept / L"Uninstall.exe", fs::copy_options::overwrite_existing);

  UninstallSilently();
  EXPECT_EQ(guard_.Present(), "") << "left behind by the uninstaller";
}

}  // namespace
}  // namespace e2e
