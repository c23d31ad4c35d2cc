/*
 * Records the calls that the code under test makes to its reporter, and answers its device queries
 * from values a test sets beforehand. Results and inputs are public members, so a test fills lists
 * or bundleId first, runs the code, then reads errors, events and properties. MakeAd and OneSlot
 * build the data side: adverts from the first go into the second.
 */
#pragma once

// Shared pieces of the cross-promotion tests: recording stand-ins for analytics and the device,
// and advert records made in one line.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "crosspromo/AdRecords.h"
#include "crosspromo/IasDeviceInfo.h"
#include "crosspromo/IasReporter.h"

namespace tr::test {

class RecordingReporter : public IasReporter {
public:
    struct EventRecord {
        std::string category, label, value;
    };
    // The viewed text may not outlive the call, so it is copied into an owned string here and in
    // the two functions below.
    void LogError(std::string_view message) override { errors.emplace_back(message); }
    void LogEvent(std::string_view category, std::string_view label, std::string_view value) override {
        events.push_back({std::string(category), std::string(label), std::string(value)});
    }
    void SetUserProperty(std::string_view name, std::string_view value) override {
        properties.emplace_back(std::string(name), std::string(value));
    }
    // Counts messages, not occurrences: one that holds the text twice adds 1.
    int CountErrors(std::string_view text) const {
        int count = 0;
        for (const auto& error : errors)
            count += error.find(text) != std::string::npos;
        return count;
    }

    std::vector<std::string> errors;
    std::vector<EventRecord> events;
    std::vector<std::pair<std::string, std::string>> properties;
};

class FakeDevice : public IasDeviceInfo {
public:
    // A filter that no test has set gives an empty string; find is used since operator[] would add
    // an entry.
    std::string GetPackageList(std::string_view filter) override {
        auto it = lists.find(std::string(filter));
        return it == lists.end() ? std::string() : it->second;
    }
    std::string BundleId() override { return bundleId; }
    std::string AppVersion() override { return "9.9"; }

    std::map<std::string, std::string> lists;
    std::string bundleId = "com.quokka.torusrider";
};

inline AdData MakeAd(char letter, std::string packageName, bool active = true, bool isSelf = false,
                     bool installed = false) {
    AdData ad(static_cast<char16_t>(letter));
    ad.packageName = std::move(packageName);
    // Reads ad.packageName because the parameter was moved from on the line above.
    ad.adUrl = "https://store.example/details?id=" + ad.packageName;
    ad.isActive = active;
    ad.isSelf = isSelf;
    ad.isInstalled = installed;
    return ad;
}

inline std::vector<AdJsonFileData> OneSlot(int slotInt, std::vector<AdData> adverts, int lastSlotId = 0) {
    AdSlotData slot(slotInt);
    slot.advert = std::move(adverts);
    slot.lastSlotId = lastSlotId;
    AdJsonFileData file;
    file.slotInts.push_back(std::move(slot));
    return {file};
}

}  // namespace tr::test
