// String tables and satellite selection. The holder's lock covers its own
// fields; the process-wide holder pointer has a lock of its own, held while
// a text is loaded, so that an instance going away never leaves a reader
// with a freed holder.
#include "adapters/framework/resources.h"

#include <cstdio>

#include "platform/win/stringtable.h"

namespace {

constexpr FRWStringEntry kFrameworkStrings[] = {
    {501, "Internal COM error. 0x%1!x!: %2"},
    {502, "Undefined exception code"},
    {503, "%1 -\n%2"},
    {504, "Cannot save graphic"},
    {505, "Cannot create graphic file: clipboard is not open"},
    {506, "Cannot create graphic file: metafile cannot be retrieved from clipboard"},
    {507, "Cannot create graphic file: null metafile bits"},
    {508, "Cannot create graphic file: insufficient memory to allocate new buffer"},
    {509, "Cannot create graphic file: null buffer of metafile bits retrieved"},
    {510, "Cannot create graphic file: cannot open the metafile"},
    {511, "Cannot create graphic file: cannot allocate PLACEABLEHEADER"},
    {512, "Parsing error"},
    {513, "Syntax Error"},
    {514, "Generic error occurred"},
    {515, "Cannot locate artifact %1"},
    {516, "Wrong Path specified"},
    {517, "Error during type registration occurred"},
    {518, "Cannot create instance of abstract type %1"},
};

constexpr LANGID kDefaultLanguage = 1033;

const char* FindIn(FRWStringTable table, unsigned long id) {
  for (const FRWStringEntry& entry : table) {
    if (entry.id == id) return entry.text;
  }
  return nullptr;
}

// The satellite's name: the library's file name without the platform's
// "lib" prefix and without its extension.
std::string SatelliteBaseName(const std::string& fileName) {
  std::string base = fileName.substr(0, fileName.rfind('.'));
  if (base.size() > 3 && base.compare(0, 3, "lib") == 0) base.erase(0, 3);
  return base;
}

std::mutex& HolderMutex() {
  static std::mutex mutex;
  return mutex;
}

FRWResourceHolder*& CurrentHolder() {
  static FRWResourceHolder* holder = nullptr;
  return holder;
}

}  // namespace

FRWStringTable FRWFrameworkStrings() { return kFrameworkStrings; }

FRWResourceHolder::FRWResourceHolder(std::string modulePath, FRWStringTable ownStrings)
    : modulePath_(std::move(modulePath)), ownStrings_(ownStrings) {}

FRWResourceHolder::~FRWResourceHolder() = default;

bool FRWResourceHolder::SelectResourceModule() {
  std::lock_guard lock(mutex_);
  if (selected_) return satellite_ != nullptr;
  selected_ = true;
  const size_t slash = modulePath_.rfind('/');
  if (slash == std::string::npos) return false;
  const std::string folder = modulePath_.substr(0, slash + 1);
  const std::string name = SatelliteBaseName(modulePath_.substr(slash + 1)) + ".rsc";
  char language[8];
  std::snprintf(language, sizeof language, "%04x/", static_cast<unsigned>(FRWGetUILanguage()));
  for (const std::string& candidate : {folder + language + name, folder + name}) {
    auto table = std::make_unique<std::map<unsigned, std::string>>();
    if (vorm::win::ReadStringTableFile(candidate, *table)) {
      satellite_ = std::move(table);
      satellitePath_ = candidate;
      return true;
    }
  }
  return false;
}

void FRWResourceHolder::FreeSatellite() {
  std::lock_guard lock(mutex_);
  satellite_.reset();
  satellitePath_.clear();
}

std::string FRWResourceHolder::SatellitePath() const {
  std::lock_guard lock(mutex_);
  return satellitePath_;
}

// A text the satellite lacks comes from the adapter's own table, then the
// framework's: a satellite made for an older adapter lacks its newer
// messages, which would otherwise read as empty texts.
std::string FRWResourceHolder::LoadString(unsigned long id) const {
  {
    std::lock_guard lock(mutex_);
    if (satellite_) {
      auto found = satellite_->find(static_cast<unsigned>(id));
      if (found != satellite_->end()) return found->second;
    }
  }
  if (const char* own = FindIn(ownStrings_, id)) return own;
  if (const char* framework = FindIn(kFrameworkStrings, id)) return framework;
  return {};
}

void FRWSetResourceHolder(FRWResourceHolder* holder) {
  std::lock_guard lock(HolderMutex());
  CurrentHolder() = holder;
}

FRWResourceHolder* FRWGetResourceHolder() {
  std::lock_guard lock(HolderMutex());
  return CurrentHolder();
}

std::string FRWLoadString(unsigned long id) {
  std::lock_guard lock(HolderMutex());
  if (FRWResourceHolder* holder = CurrentHolder()) return holder->LoadString(id);
  const char* framework = FindIn(kFrameworkStrings, id);
  return framework ? framework : std::string();
}

// No registry fallback for old systems that had no user-interface language:
// the platform always answers one.
LANGID FRWGetUILanguage() {
  const LANGID language = GetUserDefaultUILanguage();
  return language != 0 ? language : kDefaultLanguage;
}
