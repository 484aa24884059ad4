#include "engine/assets/detail/JsonPrefetch.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace meadow {

namespace {

constexpr std::string_view TEMPLATE_PREFIX = "template:";
constexpr std::string_view ASSET_PREFIX = "asset:";

struct Entry {
    enum class State { Queued, Parsing, Ready, Gone } state = State::Queued;
    nlohmann::json doc;
};

struct Prefetch {
    std::mutex mutex;
    std::condition_variable changed;
    std::string root;
    std::unordered_map<std::string, Entry> files; // by full path; kept until the last End
    std::deque<std::string> queue;
    std::vector<std::thread> workers;
    int users = 0;
    int parsing = 0;
    bool stopping = false;
};

// Never destroyed: a process that exits in the middle of a load must not join (or abort on) the
// workers from a static destructor.
Prefetch& State() {
    static Prefetch& p = *new Prefetch;
    return p;
}

// The files a document names: instances ({"template": "Name"}) and references in fields.
void CollectNames(const nlohmann::json& value, std::vector<std::string>& out) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (it.key() == "template" && it->is_string()) {
                out.push_back("templates/" + it->get<std::string>() + ".json");
            } else {
                CollectNames(*it, out);
            }
        }
    } else if (value.is_array()) {
        for (const nlohmann::json& v : value) {
            CollectNames(v, out);
        }
    } else if (value.is_string()) {
        const std::string& s = value.get_ref<const std::string&>();
        if (s.starts_with(TEMPLATE_PREFIX)) {
            out.push_back("templates/" + s.substr(TEMPLATE_PREFIX.size()) + ".json");
        } else if (s.starts_with(ASSET_PREFIX)) {
            out.push_back("data/" + s.substr(ASSET_PREFIX.size()) + ".json");
        }
    }
}

// With the lock held.
void Enqueue(Prefetch& p, const std::vector<std::string>& relative) {
    for (const std::string& r : relative) {
        std::string path = p.root + "/" + r;
        if (p.files.try_emplace(path).second) {
            p.queue.push_back(std::move(path));
        }
    }
    p.changed.notify_all();
}

// The same reading as the loader's, without the messages: a failure is the loader's to report.
bool ReadAndParse(const std::string& path, nlohmann::json& doc) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    try {
        doc = nlohmann::json::parse(text, nullptr, true, true);
    } catch (const std::exception&) {
        return false;
    }
    return doc.is_object();
}

void Work() {
    Prefetch& p = State();
    std::unique_lock lock(p.mutex);
    while (true) {
        p.changed.wait(lock, [&p] { return p.stopping || !p.queue.empty(); });
        if (p.stopping) {
            return;
        }
        const std::string path = std::move(p.queue.front());
        p.queue.pop_front();
        Entry& entry = p.files.at(path);
        if (entry.state != Entry::State::Queued) {
            p.changed.notify_all(); // the loader took it over; the queue may be done
            continue;
        }
        entry.state = Entry::State::Parsing;
        ++p.parsing;
        lock.unlock();
        nlohmann::json doc;
        const bool ok = ReadAndParse(path, doc);
        std::vector<std::string> names;
        if (ok) {
            CollectNames(doc, names);
        }
        lock.lock();
        // Entries stay in the map until the workers are joined, so the reference holds.
        entry.state = ok ? Entry::State::Ready : Entry::State::Gone;
        entry.doc = std::move(doc);
        --p.parsing;
        Enqueue(p, names);
    }
}

} // namespace

void JsonPrefetch::Begin(const nlohmann::json& doc, const std::string& root) {
    std::vector<std::string> names;
    CollectNames(doc, names);
    Prefetch& p = State();
    std::lock_guard lock(p.mutex);
    if (p.users++ == 0) {
        p.root = root;
    }
    if (root != p.root || names.empty()) {
        return;
    }
    // The workers start with the first file to parse.
    if (p.workers.empty()) {
        const unsigned cores = std::max(std::thread::hardware_concurrency(), 2u);
        const unsigned count = std::min(cores - 1, 3u);
        for (unsigned i = 0; i < count; ++i) {
            p.workers.emplace_back(Work);
        }
    }
    Enqueue(p, names);
}

void JsonPrefetch::End() {
    Prefetch& p = State();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(p.mutex);
        if (p.users == 0 || --p.users > 0) {
            return;
        }
        p.stopping = true;
        workers.swap(p.workers);
    }
    p.changed.notify_all();
    for (std::thread& t : workers) {
        t.join();
    }
    std::lock_guard lock(p.mutex);
    p.files.clear();
    p.queue.clear();
    p.stopping = false;
}

bool JsonPrefetch::Take(const std::string& path, nlohmann::json& out) {
    Prefetch& p = State();
    std::unique_lock lock(p.mutex);
    auto it = p.files.find(path);
    if (it == p.files.end()) {
        return false;
    }
    Entry& entry = it->second;
    if (entry.state == Entry::State::Queued) {
        // Not started: reading it here is sooner than waiting for a worker.
        entry.state = Entry::State::Gone;
        return false;
    }
    p.changed.wait(lock, [&entry] { return entry.state != Entry::State::Parsing; });
    if (entry.state != Entry::State::Ready) {
        return false;
    }
    out = std::move(entry.doc);
    entry.doc = nlohmann::json();
    entry.state = Entry::State::Gone;
    return true;
}

void JsonPrefetch::WaitIdle() {
    Prefetch& p = State();
    std::unique_lock lock(p.mutex);
    p.changed.wait(lock, [&p] { return p.workers.empty() || (p.queue.empty() && p.parsing == 0); });
}

} // namespace meadow
