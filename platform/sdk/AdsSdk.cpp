/*
 * Names banner positions and sizes as text, and builds and reads advert requests. The builder's
 * setters edit one held request and return the builder, so calls can be chained; text is cut to
 * the byte limit before it is compared or stored.
 */
#include "platform/sdk/AdsSdk.h"

#include <fmt/format.h>

#include "platform/core/Utf8.h"

namespace tr {
namespace {

std::string Cut(std::string text) {
    text.resize(utf8::CutToBytes(text, AdRequestBuilder::kMaxTextBytes).size());
    return text;
}

}  // namespace

const char* ToString(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return "Top";
        case AdPosition::Bottom:
            return "Bottom";
        case AdPosition::TopLeft:
            return "TopLeft";
        case AdPosition::TopRight:
            return "TopRight";
        case AdPosition::BottomLeft:
            return "BottomLeft";
        case AdPosition::BottomRight:
            return "BottomRight";
        case AdPosition::Center:
            return "Center";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "Top";
}

std::string ToString(const AdSize& size) {
    if (size.smart) return "SmartBanner";
    return fmt::format("{}x{}", size.width, size.height);
}

std::optional<std::string> AdRequest::Extra(const std::string& key) const {
    for (const auto& [name, value] : extras) {
        if (name == key) return value;
    }
    return std::nullopt;
}

// A missing "npa" counts as "0", so a request is personalised unless it says exactly "1".
bool AdRequest::IsPersonalised() const { return Extra("npa").value_or("0") != "1"; }

AdRequestBuilder& AdRequestBuilder::AddExtra(std::string key, std::string value) {
    // Cutting comes before the lookup, so long keys that are equal once cut share one entry, and
    // the later value wins.
    key = Cut(std::move(key));
    value = Cut(std::move(value));
    for (auto& [name, existing] : request_.extras) {
        if (name == key) {
            existing = std::move(value);
            return *this;
        }
    }
    // The limit stops new keys only; with 64 extras held, an existing one can still be changed.
    if (request_.extras.size() < kMaxEntries) request_.extras.emplace_back(std::move(key), std::move(value));
    return *this;
}

AdRequestBuilder& AdRequestBuilder::AddTestDevice(std::string deviceId) {
    // Repeated ids are not merged, so each takes a place.
    if (request_.testDevices.size() < kMaxEntries) request_.testDevices.push_back(Cut(std::move(deviceId)));
    return *this;
}

AdRequestBuilder& AdRequestBuilder::TagForChildDirectedTreatment(bool tag) {
    request_.tagForChildDirectedTreatment = tag;
    return *this;
}

}  // namespace tr
