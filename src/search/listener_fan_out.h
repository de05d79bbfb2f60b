/*
 * Forwards each SearchListener event to every stored listener, in vector order. Single-argument
 * events go through one member-pointer helper. The pointers are kept as given and never deleted
 * here.
 */
#pragma once

#include <vector>

#include "search/search_listener.h"

namespace jdrank {

// Passes every event on to several listeners, in the order they were given.
class ListenerFanOut : public SearchListener {
  public:
    explicit ListenerFanOut(std::vector<SearchListener*> listeners)
        : listeners_(std::move(listeners)) {}

    void OnStarted(const SearchRequest& request) override {
        Each(&SearchListener::OnStarted, request);
    }
    void OnStatus(const std::string& text) override { Each(&SearchListener::OnStatus, text); }
    void OnProgress(const SearchProgress& progress) override {
        Each(&SearchListener::OnProgress, progress);
    }
    void OnPage(const PageOutcome& page) override { Each(&SearchListener::OnPage, page); }
    void OnItemAppended(const ItemRow& row) override { Each(&SearchListener::OnItemAppended, row); }
    void OnShopResolved(const ItemRow& row) override { Each(&SearchListener::OnShopResolved, row); }
    // OnHit has two arguments, which Each cannot pass on, so it loops over the listeners itself.
    void OnHit(const HitRow& hit, const ItemRow& item) override {
        for (SearchListener* listener : listeners_)
            listener->OnHit(hit, item);
    }
    void OnLogLine(const std::string& line) override { Each(&SearchListener::OnLogLine, line); }
    void OnFinished(const SearchResult& result) override {
        Each(&SearchListener::OnFinished, result);
    }

  private:
    // `event` points to a SearchListener member taking one const Arg&. The call through it is
    // virtual, so each listener's own override runs.
    template <typename Event, typename Arg>
    void Each(Event event, const Arg& arg) {
        for (SearchListener* listener : listeners_)
            (listener->*event)(arg);
    }

    std::vector<SearchListener*> listeners_;
};

}  // namespace jdrank
