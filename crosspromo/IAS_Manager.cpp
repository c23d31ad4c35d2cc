/*
 * Keeps the advert catalogue of a running game: it loads the stored copy, downloads a new one,
 * merges the two, rotates the adverts of each slot and fetches their pictures. The work runs as
 * frame-stepped routines over the shared advertData, which a finished download replaces whole, so
 * pointers into it hold only until the next wait. Rotation state is one lastSlotId per slot;
 * GetSlotChar turns it and an offset into an advert letter. Preloading and the handlers' static
 * queries both go through that method, so they agree on the advert.
 */
#include "crosspromo/IAS_Manager.h"

#include <algorithm>
#include <filesystem>
#include <span>
#include <system_error>

#include "crosspromo/CatalogueParser.h"
#include "crosspromo/IasCacheCodec.h"
#include "crosspromo/IasDeviceInfo.h"
#include "crosspromo/IasReporter.h"
#include "platform/core/DataPaths.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Prefs.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"
#include "platform/core/Text.h"
#include "platform/core/WholeFile.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ImageDecoder.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Singleton.h"

namespace tr {

namespace {

std::string CharText(char16_t c) {
    if (c == u'\0') return {};
    if (c < 0x80) return std::string(1, static_cast<char>(c));
    return fmt::format("\\u{:04X}", static_cast<unsigned>(c));
}

/// Non-empty comma-separated entries of a package list, trimmed.
std::vector<std::string> SplitPackages(std::string_view list) {
    std::vector<std::string> entries;
    std::size_t start = 0;
    // The bound is inclusive so that the piece after a final comma is visited too; it is empty and
    // dropped. The last round sets start to size + 1, which ends the loop: 'a, ,b' gives a and b.
    while (start <= list.size()) {
        std::size_t comma = list.find(',', start);
        if (comma == std::string_view::npos) comma = list.size();
        std::string entry(Trim(list.substr(start, comma - start)));
        if (!entry.empty()) entries.push_back(std::move(entry));
        start = comma + 1;
    }
    return entries;
}

/// The list trimmed and without its last character (the trailing comma).
std::string WithoutTrailingComma(std::string_view list) {
    // Removes the last character without looking at it, so the argument must end in a comma:
    // 'p.a,p.b,' gives 'p.a,p.b', while a list without the final comma would lose a letter.
    std::string trimmed(Trim(list));
    if (!trimmed.empty()) trimmed.pop_back();
    return trimmed;
}

/// Catalogue text quoted in a report, cut so that a hostile value cannot flood the log.
std::string Clip(std::string_view text) { return std::string(text.substr(0, 64)); }

}  // namespace

void IAS_Manager::DeclareSettings() { Settings::Declare({kCatalogueUrlSetting, kDefaultCatalogueUrl}); }

std::string IAS_Manager::CatalogueUrl(IasPlatform platform) {
    std::string base = Settings::GetString(kCatalogueUrlSetting, kDefaultCatalogueUrl);
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + (platform == IasPlatform::TV ? kTvCataloguePath : kStandardCataloguePath);
}

IAS_Manager::IAS_Manager() : jsonUrls{CatalogueUrl(IasPlatform::Standard)} {}

void IAS_Manager::Trace(std::string_view line) const {
    if (advancedLogging) Log::Info(line);
}

void IAS_Manager::TraceError(std::string_view line) const {
    if (advancedLogging) Log::Error(line);
}

void IAS_Manager::Report(std::string_view message) { IasReporter::Current().LogError(message); }

// ---- lifecycle ----------------------------------------------------------------------------------

void IAS_Manager::Awake() {
    // A manager that does not become Instance destroys itself and leaves registered_ false, which
    // keeps its Start from loading or downloading anything.
    if (!RegisterFirstInstance(Instance, this)) {
        Destroy(this);
        return;
    }
    registered_ = true;
    if (platform == IasPlatform::TV) {
        if (jsonUrls.empty()) jsonUrls.emplace_back();
        jsonUrls[0] = CatalogueUrl(IasPlatform::TV);
    }
    bundleId = IasDeviceInfo::Current().BundleId();
    appVersion = IasDeviceInfo::Current().AppVersion();
}

void IAS_Manager::Start() {
    if (!registered_) return;
    Log::Info(fmt::format("IAS Init [{}] {} ({}) - ImpLog[{}] ClkLog[{}]", internalScriptVersion, bundleId,
                          appVersion, logAdImpressions ? "PASS" : "FAIL", logAdClicks ? "PASS" : "FAIL"));
    // The task may run after this manager is gone, so it holds a handle and gives up when that is
    // empty or the manager is inactive.
    Handle<IAS_Manager> self(this);
    // why: the package list and the preference reads belong on the main thread's next frame.
    MainThreadQueue::Post([self] {
        IAS_Manager* manager = self.Get();
        if (!manager || !manager->IsActiveAndEnabled()) return;
        // The order matters: the merge marks adverts as installed from this list, and it compares
        // against the catalogue that LoadIASData puts in place.
        manager->UpdateInstalledPackages();
        manager->Trace("Start after updating installed packages!");
        const bool cached = manager->LoadIASData();
        manager->Trace("Start after loading IAS data");
        manager->StartRoutine(manager->DownloadIASData(cached));
        manager->Trace("Start after downloading IAS data");
        if (cached) manager->RefreshActiveAdSlots();
        manager->Trace("Start end of function");
    });
}

void IAS_Manager::Update() {
    // Counts a delayed save down: a value of 3 saves on the third Update from there. Zero and
    // negative values mean that nothing is pending.
    if (framesUntilIASSave > 0) {
        --framesUntilIASSave;
        if (framesUntilIASSave == 0) SaveIASData(true);
    }
}

// The flag makes a pause followed by a quit write once; returning to the foreground clears it, so
// the next pause saves again.
void IAS_Manager::OnApplicationPause(bool paused) {
    if (!paused) {
        hasQuitForceSaveBeenCalled = false;
        return;
    }
    if (!hasQuitForceSaveBeenCalled) {
        hasQuitForceSaveBeenCalled = true;
        SaveIASData(true);
    }
}

void IAS_Manager::OnApplicationQuit() {
    if (!hasQuitForceSaveBeenCalled) {
        hasQuitForceSaveBeenCalled = true;
        SaveIASData(true);
    }
}

// ---- installed packages -------------------------------------------------------------------------

void IAS_Manager::UpdateInstalledPackages() {
    Trace("IAS Updating Installed Packages");
    installedApps.clear();
    IasDeviceInfo& device = IasDeviceInfo::Current();
    const std::string a = device.GetPackageList("com.quokka.");
    const std::string b = device.GetPackageList("com.saffrongames.");
    // The lists are joined without a separator, so the first must bring its own final comma:
    // 'p.a,' and 'q.b,' become two entries, whereas 'p.a' would fuse with q.b. A first list
    // shorter than three characters is left out.
    const std::string combined = (a.size() >= 3 ? a : std::string()) + b;
    std::size_t countA = 0;
    std::size_t countB = 0;
    if (combined.empty()) {
        Trace("Filtered package list was empty!");
    } else {
        const std::string trimmed = WithoutTrailingComma(combined);
        countA = a.empty() ? 0 : SplitPackages(WithoutTrailingComma(a)).size();
        countB = b.empty() ? 0 : SplitPackages(WithoutTrailingComma(b)).size();
        const std::vector<std::string> entries = SplitPackages(trimmed);
        if (entries.empty()) {
            Trace("No other installed packages found matching filter!");
        } else {
            for (const std::string& entry : entries)
                installedApps.push_back(Lower(entry));
        }
    }
    // The two counts are sent once; the stored key stops later runs from sending them again, even
    // when the counts have changed.
    if (!Prefs::HasKey(kGamesLoggedKey)) {
        IasReporter::Current().SetUserProperty("quokka_games_installed", std::to_string(countA));
        IasReporter::Current().SetUserProperty("saffron_games_installed", std::to_string(countB));
        Prefs::SetInt(kGamesLoggedKey, 1);
    }
    Trace("Finished checking installed apps");
}

bool IAS_Manager::IsPackageInstalled(std::string_view packageName) const {
    // An advert counts as installed when an installed entry occurs anywhere inside its package
    // name, so the name may carry extra text around the package. Empty entries are passed over
    // because they would match every name.
    const std::string lower = Lower(packageName);
    return std::any_of(installedApps.begin(), installedApps.end(), [&](const std::string& app) {
        return !app.empty() && lower.find(app) != std::string::npos;
    });
}

// ---- cache --------------------------------------------------------------------------------------

bool IAS_Manager::LoadIASData() {
    // Returns false both for no stored text and for text that fails to decode. advertData is then
    // untouched, and the download that follows fetches pictures for each catalogue file.
    const std::string text = Prefs::GetString(kCacheKey);
    if (text.empty()) return false;
    std::vector<AdJsonFileData> decoded = DecodeIASData(text);
    if (decoded.empty()) return false;
    // The cache is outside input too: a picture name that could not have come from a checked
    // catalogue is dropped, so no stored value can steer a file write.
    for (auto& file : decoded) {
        for (auto& slot : file.slotInts) {
            for (auto& ad : slot.advert) {
                if (!ad.fileName.empty() && !CatalogueParser::IsSafeCacheFileName(ad.fileName)) {
                    Report("IAS picture skipped, unsafe cache file name '" + Clip(ad.fileName) + "'");
                    ad.fileName.clear();
                    ad.isTextureFileCached = false;
                }
                // Texture ids index advertTextures of the running process, so stored ones mean
                // nothing here, and a stored isDownloading would make DownloadAdTexture skip the
                // advert. isTextureFileCached is kept, so the picture can come from disk.
                ad.adTextureId = -1;
                ad.isTextureReady = false;
                ad.isDownloading = false;
            }
        }
    }
    advertData = std::move(decoded);
    return true;
}

// A delayed request restarts the countdown, so a burst of changes leads to one write after the
// last of them. A forced save writes now and cancels the pending countdown.
void IAS_Manager::SaveIASData(bool forceSave) {
    if (!forceSave) {
        framesUntilIASSave = kSaveDelayFrames;
        return;
    }
    framesUntilIASSave = -1;
    // An empty catalogue is not written, so a run that failed to download leaves the stored one
    // intact.
    if (advertData.empty()) return;
    const std::string text = EncodeIASData();
    if (text.empty()) return;
    if (!Prefs::SetString(kCacheKey, text)) {
        Report("IAS encode fail - the stored preferences refused the catalogue");
        return;
    }
    Prefs::Save();
}

std::string IAS_Manager::EncodeIASData() const {
    // Works on a copy, because the fields reset below are still in use by the live catalogue's
    // picture routines.
    std::vector<AdJsonFileData> copy = DeepCopyAsJsonFileData(advertData);
    for (auto& file : copy) {
        for (auto& slot : file.slotInts) {
            for (auto& ad : slot.advert) {
                ad.adTextureId = -1;
                ad.isTextureReady = false;
                ad.isDownloading = false;
                ad.lastUpdated = 0;
            }
        }
    }
    return IasCacheCodec::Encode(copy);
}

std::vector<AdJsonFileData> IAS_Manager::DecodeIASData(std::string_view text) const {
    std::vector<AdJsonFileData> decoded;
    std::string message;
    switch (IasCacheCodec::Decode(text, decoded, message)) {
        case IasCacheCodec::Result::Ok:
            return decoded;
        case IasCacheCodec::Result::NotBase64:
            Report("IAS data corrupt - " + message);
            break;
        case IasCacheCodec::Result::BadData:
            Report("IAS decode fail - " + message);
            break;
    }
    return {};
}

std::vector<AdJsonFileData> IAS_Manager::DeepCopyAsJsonFileData(const std::vector<AdJsonFileData>& data) {
    std::vector<AdJsonFileData> copy = data;
    for (auto& file : copy) {
        for (auto& slot : file.slotInts) {
            for (auto& ad : slot.advert) {
                ad.imgUrl = ConvertToSecureProtocol(ad.imgUrl);
                ad.adUrl = ConvertToSecureProtocol(ad.adUrl);
            }
        }
    }
    return copy;
}

std::string IAS_Manager::ConvertToSecureProtocol(std::string_view url) {
    std::string out;
    out.reserve(url.size() + 8);
    std::size_t i = 0;
    while (i < url.size()) {
        // Matches in any letter case and at any position, so a link nested in a query is rewritten
        // too. Text that already has https does not match, as its fifth character is not a colon.
        // Each replacement adds one character.
        if (url.size() - i >= 7 && Lower(url.substr(i, 7)) == "http://") {
            out += "https://";
            i += 7;
        } else {
            out += url[i++];
        }
    }
    return out;
}

// ---- catalogue download -------------------------------------------------------------------------

namespace {

// The picture state an advert keeps when a new catalogue lists it unchanged.
void CopyPictureState(AdData& to, const AdData& from) {
    to.adTextureId = from.adTextureId;
    to.isTextureReady = from.isTextureReady;
    to.lastUpdated = from.lastUpdated;
    to.isTextureFileCached = from.isTextureFileCached;
    to.isDownloading = from.isDownloading;
}

// Copies the current picture state again, by position, into every advert of `fresh` that carries
// it over (the current advert's update time is set and not older).
void RefreshCarriedPictureState(std::vector<AdJsonFileData>& fresh,
                                const std::vector<AdJsonFileData>& current) {
    for (std::size_t file = 0; file < fresh.size() && file < current.size(); ++file) {
        auto& freshSlots = fresh[file].slotInts;
        const auto& currentSlots = current[file].slotInts;
        for (std::size_t slot = 0; slot < freshSlots.size() && slot < currentSlots.size(); ++slot) {
            auto& freshAds = freshSlots[slot].advert;
            const auto& currentAds = currentSlots[slot].advert;
            for (std::size_t ad = 0; ad < freshAds.size() && ad < currentAds.size(); ++ad) {
                const AdData& was = currentAds[ad];
                // A time of zero means no known version and is not carried over. With 5 in the
                // current advert, a fresh 5 or 4 takes its picture state, while a fresh 6 keeps
                // its own so that the new picture is fetched.
                if (was.newUpdateTime != 0 && was.newUpdateTime >= freshAds[ad].newUpdateTime) {
                    CopyPictureState(freshAds[ad], was);
                }
            }
        }
    }
}

}  // namespace

// Builds the new catalogue aside in newData and installs it only after all files have been merged.
// An unusable answer or a failed entry ends the routine early, which leaves the current catalogue
// in use.
Routine IAS_Manager::DownloadIASData(bool cachedDataLoaded) {
    Trace("DownloadIASData started!");
    Trace("IAS downloading data..");
    std::vector<AdJsonFileData> newData;
    std::vector<bool> needToDownload;
    for (std::size_t file = 0; file < jsonUrls.size(); ++file) {
        bool needPictures = !cachedDataLoaded;
        auto request = HttpClient::GetText(ConvertToSecureProtocol(jsonUrls[file]));
        // why: a plain frame loop rather than WaitUntil with a capturing lambda, which g++ 12
        // destroys twice when it is a temporary inside a co_await expression.
        while (!request->Done())
            co_await WaitFrame();
        JsonFileData json;
        if (!ReadCatalogueAnswer(request->Response(), json)) co_return;
        if (newData.size() <= file) newData.resize(file + 1);
        bool needToRandomize = false;

        for (const JsonSlotData& entry : json.slots) {
            const EntryMerge merged =
                MergeCatalogueEntry(file, entry, newData, needPictures, needToRandomize);
            if (merged == EntryMerge::Failed) co_return;
            if (merged == EntryMerge::Merged) co_await WaitFrame();
        }

        if (needToRandomize) {
            // PlaceCatalogueEntry creates a slot together with its first advert, so the size is at
            // least 1 and the upper bound at least 0.
            for (AdSlotData& slot : newData[file].slotInts)
                slot.lastSlotId = Random::Range(0, static_cast<int>(slot.advert.size()) - 1);
        }
        needToDownload.push_back(needPictures);
    }
    InstallCatalogue(std::move(newData), needToDownload);
}

// Turns an answer into a parsed catalogue, or reports why not and returns false, which ends the
// whole download. The checks run from transport to content, so the report names the first stage
// that failed.
bool IAS_Manager::ReadCatalogueAnswer(const HttpResponse& response, JsonFileData& outJson) const {
    if (!response.Ok()) {
        Report("IAS JSON download error - " + response.error);
        TraceError("JSON download error! " + response.error);
        return false;
    }
    if (response.body.find("There was an error") != std::string::npos) {
        Report("IAS JSON download error! Serverside system error!");
        Trace("JSON download error! Serverside system error!");
        return false;
    }
    if (response.body.empty()) {
        Report("IAS JSON download error! Empty JSON!");
        Trace("JSON download error! Empty JSON!");
        return false;
    }
    std::string message;
    switch (CatalogueParser::Parse(response.body, outJson, message)) {
        case CatalogueParser::Result::Ok:
            return true;
        case CatalogueParser::Result::Invalid:
            Report("IAS JSON data invalid - " + message);
            Trace("JSON data invalid!" + message);
            return false;
        case CatalogueParser::Result::NoObject:
            Report("IAS temp advert data null!");
            Trace("Temp advert data was null!");
            return false;
        case CatalogueParser::Result::NoSlots:
            Report("IAS temp advert data no slots!");
            Trace("Temp advert data has no slots!");
            return false;
    }
    return false;
}

// Adds one catalogue entry to newData. Skipped passes over an entry with a missing field, while
// Failed, used for an id that cannot be split or placed, makes DownloadIASData drop the whole new
// catalogue. An id such as 2b gives slot 2 and one letter.
IAS_Manager::EntryMerge IAS_Manager::MergeCatalogueEntry(std::size_t file, const JsonSlotData& entry,
                                                         std::vector<AdJsonFileData>& newData,
                                                         bool& needPictures, bool& needToRandomize) {
    if (!entry.slotid) {
        TraceError("Missing slot parameter! slotid");
        return EntryMerge::Skipped;
    }
    const std::string& slotid = *entry.slotid;
    const std::optional<int> slotInt = CatalogueParser::ParseSlotInt(slotid);
    if (!slotInt) {
        Report("IAS failed to parse slot int from '" + Clip(slotid) + "'");
        Trace("Failed to parse slot int from '" + Clip(slotid) + "'");
        return EntryMerge::Failed;
    }
    const std::string letters = CatalogueParser::SlotLetters(slotid);
    if (letters.size() != 1) {
        Report("IAS failed to parse slot char from '" + Clip(slotid) + "'");
        Trace("Failed to parse slot char from '" + Clip(slotid) + "'");
        return EntryMerge::Failed;
    }
    const auto slotChar = static_cast<char16_t>(letters[0]);

    int slotIndex = -1;
    int adIndex = -1;
    if (!PlaceCatalogueEntry(file, *slotInt, slotChar, newData, needToRandomize, slotIndex, adIndex))
        return EntryMerge::Failed;
    // Checked after placing, so an entry without links still leaves an advert holding its letter.
    // GetSlotChar derives letters from list positions, and a gap would shift the adverts behind
    // it.
    if (!entry.adurl || !entry.imgurl) {
        TraceError(std::string("Missing slot parameter! ") + (!entry.adurl ? "adurl" : "imgurl"));
        return EntryMerge::Skipped;
    }

    AdData& ad =
        newData[file].slotInts[static_cast<std::size_t>(slotIndex)].advert[static_cast<std::size_t>(adIndex)];
    FillCatalogueAdvert(ad, entry, slotid);
    // Points to the advert at the same position in the live catalogue, if there is one. It stays
    // valid because this method has no wait in which advertData could be replaced.
    const AdData* current = nullptr;
    if (file < advertData.size() && static_cast<std::size_t>(slotIndex) < advertData[file].slotInts.size()) {
        const AdSlotData& currentSlot = advertData[file].slotInts[static_cast<std::size_t>(slotIndex)];
        if (static_cast<std::size_t>(adIndex) < currentSlot.advert.size())
            current = &currentSlot.advert[static_cast<std::size_t>(adIndex)];
    }
    // An unchanged advert keeps its picture; one that is new, or whose entry has a later time,
    // makes the whole file refresh its slots on installation.
    if (current && current->newUpdateTime != 0 && current->newUpdateTime >= entry.updatetime) {
        CopyPictureState(ad, *current);
    } else {
        needPictures = true;
    }
    ad.newUpdateTime = entry.updatetime;
    return EntryMerge::Merged;
}

bool IAS_Manager::PlaceCatalogueEntry(std::size_t file, int slotInt, char16_t slotChar,
                                      std::vector<AdJsonFileData>& newData, bool& needToRandomize,
                                      int& outSlotIndex, int& outAdIndex) {
    const int jsonFileId = static_cast<int>(file);
    // Slot and letter are created only when missing, so a repeated id lands on the advert already
    // there and the later entry overwrites its fields.
    if (!GetAdSlotData(jsonFileId, slotInt, &newData)) newData[file].slotInts.emplace_back(slotInt);
    outSlotIndex = GetSlotIndex(jsonFileId, slotInt, &newData);
    if (outSlotIndex < 0) {
        Report("IAS failed to get slotDataIndex");
        Trace("Failed to get slotDataIndex!");
        return false;
    }
    const auto slotIndex = static_cast<std::size_t>(outSlotIndex);
    // Taken after the append above, since growing slotInts may move its elements and leave an
    // earlier reference dangling.
    AdSlotData& slot = newData[file].slotInts[slotIndex];
    if (!GetAdDataByChar(jsonFileId, slotInt, slotChar, &newData)) slot.advert.emplace_back(slotChar);

    // note: a slot the current catalogue has keeps its rotation; a new one makes the file's
    // rotations random.
    if (advertData.size() <= file || advertData[file].slotInts.size() < slotIndex + 1) {
        needToRandomize = true;
    } else {
        slot.lastSlotId = advertData[file].slotInts[slotIndex].lastSlotId;
    }

    outAdIndex = GetAdIndex(jsonFileId, slotInt, slotChar, &newData);
    if (outAdIndex < 0) {
        Report(
            fmt::format("IAS failed to get slotAdIndex, could not find {}, {}", slotInt, CharText(slotChar)));
        Trace(fmt::format("Failed to get slotAdIndex! Could not find {}, {}", slotInt, CharText(slotChar)));
        return false;
    }
    return true;
}

void IAS_Manager::FillCatalogueAdvert(AdData& ad, const JsonSlotData& entry,
                                      const std::string& slotid) const {
    ad.packageName = CatalogueParser::ExtractPackageName(*entry.adurl);
    ad.fileName = CatalogueParser::MakeCacheFileName(slotid, *entry.imgurl);
    if (ad.fileName.empty()) {
        // note: only a slot id of digits and one letter with a picture extension of the
        // allow-list names a file; anything else keeps this advert without a picture.
        Report("IAS picture skipped, no safe cache file name for slot id '" + Clip(slotid) + "'");
    }
    // A package name that contains this game's bundle id marks the game's own advert, which the
    // slot choice rejects and DownloadAdTexture does not load.
    ad.isSelf = ad.packageName.find(bundleId) != std::string::npos;
    ad.isActive = entry.active;
    ad.isInstalled = IsPackageInstalled(ad.packageName);
    ad.adUrl = *entry.adurl;
    ad.imgUrl = *entry.imgurl;
}

void IAS_Manager::InstallCatalogue(std::vector<AdJsonFileData> newData,
                                   const std::vector<bool>& needToDownload) {
    // why: the download waits a frame per entry, and picture routines go on meanwhile; take their
    // latest state now, or a picture that finished during the walk would be installed as still
    // downloading and never be shown.
    RefreshCarriedPictureState(newData, advertData);
    // Replaces every advert object at once, so AdData pointers taken earlier dangle from here. For
    // this reason the picture routines look their advert up again after a wait before they use it.
    advertData = DeepCopyAsJsonFileData(newData);
    for (std::size_t file = 0; file < needToDownload.size(); ++file) {
        if (needToDownload[file]) RefreshActiveAdSlots(static_cast<int>(file), nullptr);
    }
    SaveIASData(false);
    Trace("IAS Done");
}

// ---- pictures -----------------------------------------------------------------------------------

int IAS_Manager::GetMaxAdOffset(int wantedSlotId) const {
    for (const AdOffsets& offsets : maxOffsetAds) {
        if (offsets.slotid == wantedSlotId) return offsets.maxPreloadedAdOffset;
    }
    return 0;
}

AdSlotData* IAS_Manager::SlotAtPosition(int jsonFileId, int position) {
    // Takes a zero-based place in the list, not a slot number. Callers pass the slot number minus
    // one, which fits as long as the slots are listed as 1, 2, 3 in that order.
    if (!DoesSlotFileIdExist(jsonFileId) || position < 0) return nullptr;
    auto& slots = advertData[static_cast<std::size_t>(jsonFileId)].slotInts;
    return static_cast<std::size_t>(position) < slots.size() ? &slots[static_cast<std::size_t>(position)]
                                                             : nullptr;
}

// Preloads offsets 0 to the slot's maximum, one after another. GetSlotChar picks each letter just
// as it does for the handlers, so what is loaded for offset i is what a handler with that offset
// asks for.
Routine IAS_Manager::DownloadAdTexture(int jsonFileId, int wantedSlotInt) {
    co_await WaitFrame();
    const int maxOffset = GetMaxAdOffset(wantedSlotInt);
    for (int i = 0; i <= maxOffset; ++i) {
        // Looked up afresh on each pass, because the catalogue may have been replaced during the
        // waits. A slot with two adverts ends the loop at offset 2.
        const AdSlotData* position = SlotAtPosition(jsonFileId, wantedSlotInt - 1);
        if (!position || static_cast<std::size_t>(i) >= position->advert.size()) break;

        const char16_t c = GetSlotChar(jsonFileId, wantedSlotInt, i);
        AdData* ad = GetAdDataByChar(jsonFileId, wantedSlotInt, c);
        Trace("char was " + CharText(c));
        Trace(fmt::format("i was {}", i));
        Trace("(char: " + CharText(c) + ") Load tex for " + (ad ? ad->adUrl : std::string()));
        // A picture already in progress belongs to another routine; loading it here as well would
        // write the same file twice.
        if (!ad || ad->isDownloading) {
            co_await WaitFrame();
            continue;
        }
        const bool upToDate = ad->isTextureReady && ad->lastUpdated >= ad->newUpdateTime;
        // These adverts are not loaded, yet the pass still raises the ready event below, so a
        // handler without a picture checks again.
        const bool nothingToLoad = upToDate || ad->isSelf || !ad->isActive || ad->fileName.empty();
        std::string packageName = ad->packageName;
        if (!nothingToLoad) {
            const std::string cacheName = "IAS_" + ad->fileName;
            const auto path = DataPaths::ResolveFile(cacheName);
            if (!path || !CatalogueParser::IsSafeCacheFileName(ad->fileName)) {
                Report("IAS picture skipped, unsafe cache file name '" + Clip(ad->fileName) + "'");
                co_await WaitFrame();
                continue;
            }
            ad->lastUpdated = ad->newUpdateTime;
            // Set before the next wait, so a second routine started for this slot sees the mark
            // and skips the advert. Each failure path that still finds the advert clears it again.
            ad->isDownloading = true;
            co_await WaitFrame();
            if (!(ad = GetAdDataByChar(jsonFileId, wantedSlotInt, c))) co_return;

            // Each way of getting the picture ends with `ad` looked up again after its last wait;
            // when it fails, the routine ends.
            PictureLoad load{jsonFileId, wantedSlotInt, c, cacheName, ad};
            if (ad->isTextureFileCached) {
                co_await LoadCachedPicture(*path, load);
            } else {
                co_await DownloadPicture(load);
            }
            if (!load.loaded) co_return;
            ad = load.ad;
            // Textures are appended, so ids given out earlier keep pointing to their own picture.
            advertTextures.push_back(load.texture);
            ad->adTextureId = static_cast<int>(advertTextures.size()) - 1;
            ad->isTextureReady = true;
            ad->isDownloading = false;
            packageName = ad->packageName;
        }
        Trace("Finished ad download of " + packageName);
        co_await WaitFrame();
        // Raised after the advert is marked ready, since handlers query IsAdReady from within this
        // event.
        OnIASImageDownloaded->Raise();
        co_await WaitFrame();
    }
}

Routine IAS_Manager::LoadCachedPicture(const std::filesystem::path& path, PictureLoad& load) {
    AdData* ad = load.ad;
    Trace(fmt::format("Starting ad download of {} {}{} (CACHED)", ad->packageName, load.wantedSlotInt,
                      CharText(load.slotChar)));
    std::error_code ec;
    // The catalogue says the file exists, but it may have been removed since. Both flags are
    // cleared before the new pass starts: otherwise it would skip the advert as in progress or
    // look for the same file again.
    if (!std::filesystem::is_regular_file(path, ec)) {
        Report("IAS saved cached image missing!");
        ad->isTextureFileCached = false;
        ad->isDownloading = false;
        SaveIASData(false);
        co_await WaitFrame();
        // note: the picture is downloaded by a fresh pass of its slot.
        StartRoutine(DownloadAdTexture(load.jsonFileId, load.wantedSlotInt));
        co_return;
    }
    co_await WaitFrame();
    if (!(ad = load.ad = GetAdDataByChar(load.jsonFileId, load.wantedSlotInt, load.slotChar))) co_return;
    std::string bytes;
    std::string error;
    auto image = std::make_shared<Image>();
    const auto read = WholeFile::ReadDataFile(load.cacheName, kMaxPictureFileBytes, bytes, error);
    if (read == WholeFile::ReadStatus::TooLarge) error = "the file is larger than 4 MiB";
    // An unreadable, oversized or undecodable file clears the cached mark, so a later pass that
    // picks this advert downloads the picture. No new pass is started here, and load.loaded stays
    // false, which ends the caller's routine.
    if (read != WholeFile::ReadStatus::Ok ||
        !ImageDecoder::Decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                              *image, error)) {
        Report("IAS failed to load cached file - " + error);
        ad->isTextureFileCached = false;
        ad->isDownloading = false;
        SaveIASData(false);
        co_return;
    }
    image->name = "IAS_" + ad->fileName;
    load.texture = std::move(image);
    load.loaded = true;
}

Routine IAS_Manager::DownloadPicture(PictureLoad& load) {
    AdData* ad = load.ad;
    Trace(fmt::format("Starting ad download of {} {}{} (NOT CACHED)", ad->packageName, load.wantedSlotInt,
                      CharText(load.slotChar)));
    auto request = HttpClient::GetImage(ad->imgUrl);
    while (!request->Done())
        co_await WaitFrame();
    // The catalogue may have been replaced while the request ran. Slot and letter find the advert
    // in the new one, and the pointer in load is renewed for the caller.
    if (!(ad = load.ad = GetAdDataByChar(load.jsonFileId, load.wantedSlotInt, load.slotChar))) co_return;
    const HttpResponse& response = request->Response();
    if (!response.Ok()) {
        Report("IAS image download error - " + response.error);
        ad->isDownloading = false;
        co_return;
    }
    co_await WaitFrame();
    std::shared_ptr<const Image> texture = response.image;
    co_await WaitFrame();
    if (!(ad = load.ad = GetAdDataByChar(load.jsonFileId, load.wantedSlotInt, load.slotChar))) co_return;
    std::string error;
    // Stores the bytes as received, which LoadCachedPicture decodes in later runs. A failed write
    // counts as a failed load, so the picture is not shown although it arrived.
    if (!WholeFile::WriteDataFile(load.cacheName, response.body, error)) {
        Report("IAS failed to create cache file - " + error);
        ad->isDownloading = false;
        co_return;
    }
    ad->isTextureFileCached = true;
    SaveIASData(false);
    load.texture = std::move(texture);
    load.loaded = true;
}

// ---- lookups ------------------------------------------------------------------------------------

bool IAS_Manager::DoesSlotFileIdExist(int jsonFileId, const std::vector<AdJsonFileData>* customData) const {
    // Null customData means the live catalogue, here and in the lookups below. The sign is tested
    // before the cast, which would turn -1 into a huge index.
    const auto& data = customData ? *customData : advertData;
    return jsonFileId >= 0 && static_cast<std::size_t>(jsonFileId) < data.size();
}

AdSlotData* IAS_Manager::GetAdSlotData(int jsonFileId, int wantedSlotInt,
                                       std::vector<AdJsonFileData>* customData) {
    auto& data = customData ? *customData : advertData;
    if (!DoesSlotFileIdExist(jsonFileId, &data)) {
        Trace("IAS GetAdSlotData data is not ready");
        return nullptr;
    }
    Trace("IAS GetAdSlotData data looks ready");
    // Searches by slot number, which need not match the position. The returned pointer lasts until
    // its list grows or the catalogue is replaced.
    for (AdSlotData& slot : data[static_cast<std::size_t>(jsonFileId)].slotInts) {
        if (slot.slotInt == wantedSlotInt) return &slot;
    }
    return nullptr;
}

int IAS_Manager::GetSlotIndex(int jsonFileId, int wantedSlotInt, std::vector<AdJsonFileData>* customData) {
    auto& data = customData ? *customData : advertData;
    if (!DoesSlotFileIdExist(jsonFileId, &data)) return -1;
    const auto& slots = data[static_cast<std::size_t>(jsonFileId)].slotInts;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].slotInt == wantedSlotInt) return static_cast<int>(i);
    }
    return -1;
}

AdData* IAS_Manager::GetAdDataByChar(int jsonFileId, int wantedSlotInt, char16_t wantedSlotChar,
                                     std::vector<AdJsonFileData>* customData) {
    AdSlotData* slot = GetAdSlotData(jsonFileId, wantedSlotInt, customData);
    // GetSlotChar answers zero when it has no letter, and this turns that into no advert.
    if (!slot || wantedSlotChar == u'\0') return nullptr;
    for (AdData& ad : slot->advert) {
        if (ad.slotChar == wantedSlotChar) return &ad;
    }
    return nullptr;
}

int IAS_Manager::GetAdIndex(int jsonFileId, int wantedSlotInt, char16_t wantedSlotChar,
                            std::vector<AdJsonFileData>* customData) {
    AdSlotData* slot = GetAdSlotData(jsonFileId, wantedSlotInt, customData);
    if (!slot) return -1;
    for (std::size_t i = 0; i < slot->advert.size(); ++i) {
        if (slot->advert[i].slotChar == wantedSlotChar) return static_cast<int>(i);
    }
    return -1;
}

void IAS_Manager::RefreshActiveAdSlots() {
    for (std::size_t file = 0; file < advertData.size(); ++file)
        RefreshActiveAdSlots(static_cast<int>(file), nullptr);
}

void IAS_Manager::RefreshActiveAdSlots(int jsonFileId, std::vector<AdJsonFileData>* customData) {
    // Stops at the first missing number: with slots 1, 2 and 4 in the file, 1 and 2 are refreshed.
    // Slot numbers therefore need to run from 1 without gaps.
    for (int slot = 1; GetAdSlotData(jsonFileId, slot, customData); ++slot)
        RefreshBanners(jsonFileId, slot, false, customData);
}

// ---- slot choice --------------------------------------------------------------------------------

char16_t IAS_Manager::GetSlotChar(int jsonFileId, int wantedSlotInt, int offset,
                                  std::vector<AdJsonFileData>* customData) {
    // Chooses the advert letter for an offset. From the place after lastSlotId it walks round the
    // list until offset + 1 adverts are accepted, and the rejections met on the way shift the
    // result. The final position becomes a letter by adding slotIdDecimalOffset, so adverts must
    // be stored in unbroken letter order.
    AdSlotData* slot = GetAdSlotData(jsonFileId, wantedSlotInt, customData);
    if (!slot || slot->advert.empty()) return u'\0';
    const auto n = static_cast<std::int64_t>(slot->advert.size());
    const std::int64_t last = slot->lastSlotId;
    std::int64_t rejections = 0;
    if (!customData && offset >= 0) {
        std::vector<const std::string*> accepted;
        for (std::int64_t a = 1;;) {
            // Three adverts, last 0, offset 0: the walk tries position 1 and, if that is accepted,
            // value is 1. If position 1 is rejected, it tries (1 + 1 + 0) % 3 = 2, and value
            // becomes (0 + 1 + 0 + 1) % 3 = 2.
            std::int64_t at = (a + rejections + last) % n;
            if (at < 0) at = -at;
            const AdData& candidate = slot->advert[static_cast<std::size_t>(at)];
            const bool duplicate =
                std::any_of(accepted.begin(), accepted.end(),
                            [&](const std::string* name) { return *name == candidate.packageName; });
            // Installed adverts are rejected only while the rejections number at most n, so a
            // player who has them all still gets one. With two installed adverts and last 0, three
            // tries fail; the fourth, at position 0, is accepted, and value is (0 + 3 + 0 + 1) % 2
            // = 0.
            const bool reject = candidate.isSelf || !candidate.isActive || duplicate ||
                                (rejections <= n && candidate.isInstalled);
            if (reject) {
                // Two rounds of rejections end the walk, which would otherwise not stop in a slot
                // without usable adverts. As 2 * n vanishes in the remainder, value is then the
                // plain rotation, last + 1 + offset.
                if (++rejections >= 2 * n) break;
                continue;
            }
            accepted.push_back(&candidate.packageName);
            if (a > offset || rejections >= 2 * n) break;
            ++a;
        }
    }
    const std::int64_t value = (static_cast<std::int64_t>(offset) + rejections + last + 1) % n;
    if (advancedLogging) Log::Info(fmt::format("WantedSlotCharId: {}", value));
    // With offset 3 and two usable adverts the count fails, so a letter is given only for a value
    // of 2 or more; otherwise the answer is zero.
    if (GetUniqueUsableAdCount(jsonFileId, wantedSlotInt) >= offset ||
        value >= static_cast<std::int64_t>(offset) - 1) {
        const std::int64_t code = slotIdDecimalOffset + value;
        // Keeps the cast within char16_t and leaves zero to mean no letter.
        if (code <= 0 || code > 0xFFFF) return u'\0';
        return static_cast<char16_t>(code);
    }
    return u'\0';
}

AdData* IAS_Manager::GetAdData(int jsonFileId, int wantedSlotInt, int offset,
                               std::vector<AdJsonFileData>* customData) {
    return GetAdDataByChar(jsonFileId, wantedSlotInt,
                           GetSlotChar(jsonFileId, wantedSlotInt, offset, customData), customData);
}

// Counts package names, not adverts: four adverts for p, p, q and an inactive r give 2. Installed
// games count, since the choice can fall back on them.
int IAS_Manager::GetUniqueUsableAdCount(int jsonFileId, int wantedSlotInt) {
    const AdSlotData* slot = SlotAtPosition(jsonFileId, wantedSlotInt - 1);
    if (!slot) return 0;
    std::vector<const std::string*> names;
    for (const AdData& ad : slot->advert) {
        if (!ad.isActive || ad.isSelf) continue;
        if (std::none_of(names.begin(), names.end(),
                         [&](const std::string* name) { return *name == ad.packageName; }))
            names.push_back(&ad.packageName);
    }
    return static_cast<int>(names.size());
}

// Moves the slot on: the position now due at offset 0 becomes lastSlotId, so the next query starts
// behind it. With three usable adverts, last 0 becomes 1, and offset 0 then yields position 2. A
// blacklisted slot neither rotates nor loads pictures.
void IAS_Manager::IncSlotChar(int jsonFileId, int wantedSlotInt, std::vector<AdJsonFileData>* customData) {
    if (std::find(blacklistedSlots.begin(), blacklistedSlots.end(), wantedSlotInt) != blacklistedSlots.end())
        return;
    if (!customData) {
        AdSlotData* slot = GetAdSlotData(jsonFileId, wantedSlotInt, nullptr);
        const char16_t c = GetSlotChar(jsonFileId, wantedSlotInt, 0, nullptr);
        // note: an empty slot has no letter to rotate to; its position stays as it is.
        if (slot && c != u'\0') slot->lastSlotId = static_cast<int>(c) - slotIdDecimalOffset;
        if (advancedLogging) Log::Info("Last char was " + CharText(c));
    }
    // Comes after the rotation, so the routine preloads from the new position. With customData
    // nothing rotates, but pictures of the live catalogue are still fetched.
    StartRoutine(DownloadAdTexture(jsonFileId, wantedSlotInt));
}

// ---- handler entry points -----------------------------------------------------------------------

bool IAS_Manager::IsAdReady(int jsonFileId, int wantedSlotInt, int offset) {
    // The static queries answer for the registered manager and fall back to false, null or empty
    // text without one. Each works out the choice anew, so calls meant for the same advert must
    // follow one another with no rotation in between, as in IAS_Handler::SetupAdvert.
    IAS_Manager* manager = Instance.Get();
    if (!manager) return false;
    const AdData* ad = manager->GetAdData(jsonFileId, wantedSlotInt, offset);
    return ad && ad->isTextureReady;
}

std::shared_ptr<const Image> IAS_Manager::GetAdTexture(int jsonFileId, int wantedSlotInt, int offset) {
    IAS_Manager* manager = Instance.Get();
    if (!manager) return nullptr;
    const AdData* ad = manager->GetAdData(jsonFileId, wantedSlotInt, offset);
    // The ready flag alone is not enough: the id must also lie inside advertTextures. The shared
    // pointer returned keeps the picture alive for the display.
    if (!ad || !ad->isTextureReady || ad->adTextureId < 0 ||
        static_cast<std::size_t>(ad->adTextureId) >= manager->advertTextures.size())
        return nullptr;
    return manager->advertTextures[static_cast<std::size_t>(ad->adTextureId)];
}

std::string IAS_Manager::GetAdURL(int jsonFileId, int wantedSlotInt, int offset) {
    IAS_Manager* manager = Instance.Get();
    if (!manager) return {};
    const AdData* ad = manager->GetAdData(jsonFileId, wantedSlotInt, offset);
    return ad ? ad->adUrl : std::string();
}

std::string IAS_Manager::GetAdPackageName(int jsonFileId, int wantedSlotInt, int offset) {
    IAS_Manager* manager = Instance.Get();
    if (!manager) return {};
    const AdData* ad = manager->GetAdData(jsonFileId, wantedSlotInt, offset);
    return ad ? ad->packageName : std::string();
}

// Rotates one slot through the registered manager. The forced event comes after the rotation, so
// handlers that ask during it get the new choice.
void IAS_Manager::RefreshBanners(int jsonFileId, int wantedSlotInt, bool forceChangeActive,
                                 std::vector<AdJsonFileData>* customData) {
    IAS_Manager* manager = Instance.Get();
    if (!manager) return;
    if (manager->GetAdSlotData(jsonFileId, wantedSlotInt, customData)) {
        if (manager->advancedLogging) {
            Log::Info(
                fmt::format("Refreshing banners for jsonFileId:{}, wantedSlotInt: {} has custom data? {}",
                            jsonFileId, wantedSlotInt, customData ? "YES" : "NO"));
        }
        manager->IncSlotChar(jsonFileId, wantedSlotInt, customData);
        if (forceChangeActive) OnForceChangeWanted->Raise();
    } else if (manager->advancedLogging) {
        Log::Info(fmt::format("Refresh failed, blacklisted? Slot {}", wantedSlotInt));
    }
}

void IAS_Manager::LogAdEvent(const char* category, std::string_view packageName, bool isBackscreen) const {
    // Keeps the label to 39 characters at most: 27 of the bundle id and 12 for (backscreen). The
    // package name is cut to 40, and shorter texts pass unchanged.
    const std::string label = bundleId.substr(0, 27) + (isBackscreen ? "(backscreen)" : "(main)");
    IasReporter::Current().LogEvent(category, label, packageName.substr(0, 40));
}

void IAS_Manager::OnImpression(std::string_view packageName, bool isBackscreen) {
    IAS_Manager* manager = Instance.Get();
    // Without a registered manager, or with its switch off, the event is dropped.
    if (manager && manager->logAdImpressions)
        manager->LogAdEvent("ias_impression", packageName, isBackscreen);
}

void IAS_Manager::OnClick(std::string_view packageName, bool isBackscreen) {
    IAS_Manager* manager = Instance.Get();
    if (manager && manager->logAdClicks) manager->LogAdEvent("ias_click", packageName, isBackscreen);
}

}  // namespace tr
