#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "crosspromo/AdRecords.h"
#include "platform/core/Event.h"
#include "platform/core/Image.h"
#include "platform/scene/Component.h"
#include "platform/scene/EngineLocal.h"
#include "platform/scene/Object.h"

namespace tr {

struct HttpResponse;

/// The cross-promotion catalogue: downloads the maker's advert catalogue once per run, merges
/// it with the copy cached from the last run, loads each needed picture once (keeping it as the
/// file "IAS_" + file name in the data folder) and answers the slot handlers with pictures,
/// store links and package names. The first instance registers; a later one removes itself.
///
/// All work runs on the main thread; waits are frames or network completions.
class IAS_Manager : public Component {
public:
    /// Setting with the catalogue server's base URL (scheme, host and optional port).
    static constexpr const char* kCatalogueUrlSetting = "crosspromo.catalogue_url";
    // note: the ".invalid" name never resolves, so a build that has not been given the real
    // server reports one download failure per run and carries on with its cache.
    static constexpr const char* kDefaultCatalogueUrl = "https://catalogue.torusrider.invalid";
    static constexpr const char* kStandardCataloguePath = "/ad/1.json";
    static constexpr const char* kTvCataloguePath = "/ad/6.json";
    /// Frames between the last change and the cache save.
    static constexpr int kSaveDelayFrames = 200;
    /// Stored-preference keys.
    static constexpr const char* kCacheKey = "IASAdvertData";
    static constexpr const char* kGamesLoggedKey = "IASTotalGamesLogged";
    /// Largest cached picture file read, bytes.
    static constexpr std::size_t kMaxPictureFileBytes = 4u * 1024u * 1024u;

    static inline Handle<IAS_Manager> Instance;
    // note: the two events belong to the running engine; a new engine starts with no handlers.
    /// Raised after each advert of a picture pass has been handled.
    static inline EngineLocal<Event<>> OnIASImageDownloaded;
    /// Raised by a forced refresh: handlers drop their picture and show the slot's current choice.
    static inline EngineLocal<Event<>> OnForceChangeWanted;

    /// Registers the catalogue URL setting with its default.
    static void DeclareSettings();
    /// The configured base URL followed by the catalogue path of `platform`.
    static std::string CatalogueUrl(IasPlatform platform);

    // --- settings (scene values) ---------------------------------------------------------------
    int internalScriptVersion = 25;
    IasPlatform platform = IasPlatform::Standard;
    /// Catalogue files; the index is the jsonFileId. Defaults to the standard catalogue.
    std::vector<std::string> jsonUrls;
    /// Character code of the first slot letter.
    int slotIdDecimalOffset = 97;
    bool advancedLogging = false;
    std::vector<AdOffsets> maxOffsetAds = {{1, 3}, {2, 0}};
    bool logAdImpressions = true;
    bool logAdClicks = true;
    std::vector<int> blacklistedSlots;

    // --- state ---------------------------------------------------------------------------------
    std::string bundleId;
    std::string appVersion;
    /// Lower-case package names of the maker's installed games.
    std::vector<std::string> installedApps;
    std::vector<AdJsonFileData> advertData;
    /// Loaded pictures; grows, never shrinks.
    std::vector<std::shared_ptr<const Image>> advertTextures;
    /// Frames until the cache is saved; -1 when no save is pending.
    int framesUntilIASSave = -1;
    bool hasQuitForceSaveBeenCalled = false;

    IAS_Manager();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // --- used by the slot handlers (static, on Instance; empty answers without one) ------------
    static bool IsAdReady(int jsonFileId, int wantedSlotInt, int offset);
    static std::shared_ptr<const Image> GetAdTexture(int jsonFileId, int wantedSlotInt, int offset);
    static std::string GetAdURL(int jsonFileId, int wantedSlotInt, int offset);
    static std::string GetAdPackageName(int jsonFileId, int wantedSlotInt, int offset);
    static void RefreshBanners(int jsonFileId, int wantedSlotInt, bool forceChangeActive,
                               std::vector<AdJsonFileData>* customData = nullptr);
    static void OnImpression(std::string_view packageName, bool isBackscreen);
    static void OnClick(std::string_view packageName, bool isBackscreen);

    // --- catalogue ------------------------------------------------------------------------------
    void UpdateInstalledPackages();
    /// Loads the cached catalogue; true when one was loaded.
    bool LoadIASData();
    Routine DownloadIASData(bool cachedDataLoaded);
    /// false: save kSaveDelayFrames frames from now; true: save at once.
    void SaveIASData(bool forceSave);
    std::string EncodeIASData() const;
    /// Empty when the text does not decode (reported).
    std::vector<AdJsonFileData> DecodeIASData(std::string_view text) const;
    /// A copy with the picture and store URLs made secure.
    static std::vector<AdJsonFileData> DeepCopyAsJsonFileData(const std::vector<AdJsonFileData>& data);
    /// Every "http://" (any case) replaced by "https://".
    static std::string ConvertToSecureProtocol(std::string_view url);
    bool IsPackageInstalled(std::string_view packageName) const;
    Routine DownloadAdTexture(int jsonFileId, int wantedSlotInt);
    int GetMaxAdOffset(int wantedSlotId) const;

    // --- lookups (in customData when given, else in advertData) ---------------------------------
    AdSlotData* GetAdSlotData(int jsonFileId, int wantedSlotInt,
                              std::vector<AdJsonFileData>* customData = nullptr);
    int GetSlotIndex(int jsonFileId, int wantedSlotInt, std::vector<AdJsonFileData>* customData = nullptr);
    AdData* GetAdDataByChar(int jsonFileId, int wantedSlotInt, char16_t wantedSlotChar,
                            std::vector<AdJsonFileData>* customData = nullptr);
    int GetAdIndex(int jsonFileId, int wantedSlotInt, char16_t wantedSlotChar,
                   std::vector<AdJsonFileData>* customData = nullptr);
    bool DoesSlotFileIdExist(int jsonFileId, const std::vector<AdJsonFileData>* customData = nullptr) const;

    void RefreshActiveAdSlots();
    void RefreshActiveAdSlots(int jsonFileId, std::vector<AdJsonFileData>* customData);

    // --- slot choice ------------------------------------------------------------------------------
    /// The letter of the advert shown at `offset`, or u'\0' when there is none.
    char16_t GetSlotChar(int jsonFileId, int wantedSlotInt, int offset,
                         std::vector<AdJsonFileData>* customData = nullptr);
    AdData* GetAdData(int jsonFileId, int wantedSlotInt, int offset,
                      std::vector<AdJsonFileData>* customData = nullptr);
    int GetUniqueUsableAdCount(int jsonFileId, int wantedSlotInt);
    /// Rotates one slot and loads its pictures.
    void IncSlotChar(int jsonFileId, int wantedSlotInt, std::vector<AdJsonFileData>* customData = nullptr);

private:
    /// What became of one catalogue entry.
    enum class EntryMerge : std::uint8_t {
        Merged,   ///< in the new catalogue; the download waits a frame before the next entry
        Skipped,  ///< a parameter is missing; the next entry follows at once
        Failed,   ///< reported; the download ends
    };
    /// One picture being loaded by DownloadAdTexture.
    struct PictureLoad {
        int jsonFileId;
        int wantedSlotInt;
        char16_t slotChar;
        /// "IAS_" + the file name, in the data folder.
        std::string cacheName;
        /// The advert, looked up again after every wait; null once it is gone.
        AdData* ad;
        std::shared_ptr<const Image> texture;
        /// True when `texture` is to be installed; false when the picture routine ends.
        bool loaded = false;
    };

    // --- steps of DownloadIASData ---
    /// Checks one downloaded catalogue file and parses it; false (reported) when it is unusable.
    bool ReadCatalogueAnswer(const HttpResponse& response, JsonFileData& outJson) const;
    /// Adds one entry of catalogue file `file` to `newData`. Sets `needPictures` when the entry's
    /// picture is new or newer, `needToRandomize` when its slot is new.
    EntryMerge MergeCatalogueEntry(std::size_t file, const JsonSlotData& entry,
                                   std::vector<AdJsonFileData>& newData, bool& needPictures,
                                   bool& needToRandomize);
    /// Finds or adds the slot and the advert of an entry in `newData`; false (reported) when
    /// either cannot be found afterwards.
    bool PlaceCatalogueEntry(std::size_t file, int slotInt, char16_t slotChar,
                             std::vector<AdJsonFileData>& newData, bool& needToRandomize, int& outSlotIndex,
                             int& outAdIndex);
    void FillCatalogueAdvert(AdData& ad, const JsonSlotData& entry, const std::string& slotid) const;
    /// Makes `newData` the catalogue and loads the pictures of the files marked in `needToDownload`.
    void InstallCatalogue(std::vector<AdJsonFileData> newData, const std::vector<bool>& needToDownload);

    // --- steps of DownloadAdTexture ---
    Routine LoadCachedPicture(const std::filesystem::path& path, PictureLoad& load);
    Routine DownloadPicture(PictureLoad& load);

    void Trace(std::string_view line) const;
    void TraceError(std::string_view line) const;
    static void Report(std::string_view message);
    AdSlotData* SlotAtPosition(int jsonFileId, int position);
    void LogAdEvent(const char* category, std::string_view packageName, bool isBackscreen) const;

    bool registered_ = false;
};

}  // namespace tr
