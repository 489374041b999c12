// The search of the messages' words, in every conference's file.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <thread>
#include <tuple>
#include <type_traits>

#include "platform/records/fileError.h"
#include "platform/text/wordMarks.h"
#include "store/mailStore.h"

namespace ms::store {

namespace {

int searchField(SearchQuery::Where where) {
  switch (where) {
    case SearchQuery::Where::Text: return ms::MemoOnly;
    case SearchQuery::Where::Subject: return QwkFullSubjectField;
    case SearchQuery::Where::Sender: return QwkFullFromField;
    case SearchQuery::Where::Receiver: return QwkFullToField;
    case SearchQuery::Where::Anywhere: break;
  }
  return ms::AllColumns;
}

bool newerFirst(const SearchHit& a, const SearchHit& b) {
  const auto key = [](const Message& m) { return std::tuple(m.year, m.month, m.day, m.time); };
  return key(a.message) > key(b.message);
}

bool ok() { return ms::errorCode() == ms::ErrNone; }

// The reads of the hits, many to a file, each file's in one snapshot: its
// lock taken once, not once a read.
class ReadingTogether {
 public:
  ReadingTogether(MailStore& store, const std::vector<long>& conferences) {
    for (long number : conferences) {
      MessageFile* file = store.messagesByPointer(number);
      if (file && std::find(held_.begin(), held_.end(), file) == held_.end() && file->beginReading())
        held_.push_back(file);
    }
  }
  ~ReadingTogether() {
    for (MessageFile* file : held_) file->endReading();
  }
  ReadingTogether(const ReadingTogether&) = delete;
  ReadingTogether& operator=(const ReadingTogether&) = delete;

 private:
  std::vector<MessageFile*> held_;
};

// The conferences searched, each once: its file is searched on one thread.
std::vector<long> searched(MailStore& store, const SearchQuery& query) {
  std::vector<long> numbers;
  if (query.conference != 0) numbers.push_back(query.conference);
  else
    for (const Conference& c : store.conferences())
      if (std::find(numbers.begin(), numbers.end(), c.number) == numbers.end()) numbers.push_back(c.number);
  return numbers;
}

// `work(i)` for every i below `count`, on threads of their own: each file
// has its own connection, and a file the index has not caught up with is
// read through, so files searched side by side answer sooner.
template <typename Work>
void eachApart(size_t count, Work work) {
  const size_t threads = std::min<size_t>(count, std::max(1u, std::thread::hardware_concurrency()));
  std::atomic<size_t> next{0};
  const auto run = [&] {
    for (size_t i; (i = next++) < count;) work(i);
  };
  std::vector<std::thread> others;
  for (size_t t = 1; t < threads; ++t) others.emplace_back(run);
  run();
  for (std::thread& t : others) t.join();
}

// The files searched, opened here: opening may tell the user of damage.
std::vector<MessageFile*> searchedFiles(MailStore& store, const std::vector<long>& numbers) {
  std::vector<MessageFile*> files;
  for (long number : numbers) files.push_back(store.messagesByPointer(number));
  return files;
}

// What `search(file)` answers for each file, side by side; none for a file
// that could not be opened or whose search failed.
template <typename Search>
auto searchEach(const std::vector<MessageFile*>& files, Search search) {
  std::vector<std::optional<std::invoke_result_t<Search, MessageFile&>>> answers(files.size());
  eachApart(files.size(), [&](size_t i) {
    if (!files[i]) return;
    auto answer = search(*files[i]);
    if (ok()) answers[i] = std::move(answer);
  });
  return answers;
}

// The headers of the pointers into `hits`; false when the file is
// damaged (a message gone since is passed over).
bool addHeaders(MessageFile& file, long conference, const std::vector<ms::RecordPointer>& pointers,
                std::vector<SearchHit>& hits) {
  const size_t before = hits.size();
  for (ms::RecordPointer pointer : pointers) {
    if (auto m = file.header(pointer)) hits.push_back({conference, *m, 0, {}});
    else if (ms::errorCode() != ms::ErrRecordNotFound) return hits.resize(before), false;
  }
  return true;
}

SearchResult newestFirst(MailStore& store, const SearchQuery& query) {
  SearchResult result;
  std::vector<SearchHit>& hits = result.hits;
  const std::vector<long> numbers = searched(store, query);
  const std::vector<MessageFile*> files = searchedFiles(store, numbers);
  const auto finds = searchEach(
      files, [&](MessageFile& file) { return file.find(query.words, searchField(query.where), query.phrase); });
  for (size_t i = 0; i < files.size(); ++i) {
    const long number = numbers[i];
    MessageFile* file = files[i];
    // A damaged file gives no hits: the results are the other files'.
    bool read = finds[i].has_value();
    if (read) {
      const ReadingTogether together(store, {number});
      read = addHeaders(*file, number, *finds[i], hits);
    }
    if (!read) result.unreadable.push_back(number);
    // Keep memory to what is shown: the newest hits only.
    if (hits.size() > query.limit * 2) {
      std::sort(hits.begin(), hits.end(), newerFirst);
      hits.resize(query.limit);
    }
  }
  std::sort(hits.begin(), hits.end(), newerFirst);
  if (hits.size() > query.limit) hits.resize(query.limit);
  return result;
}

struct Candidate {
  double score;
  long conference;
  ms::RecordPointer pointer;
};

// bm25's rarity of a phrase, over every file's records: what makes one
// scale of the files' weights.
double rarity(long records, long holding) {
  return std::log(1.0 + (records - holding + 0.5) / (holding + 0.5));
}

// Every file's matches scored on one scale: each file gives its records'
// frequency parts and its counts, the phrases' rarity is taken over the
// files together, and the cap comes after the ranking, so an old best
// match in a large file is kept.
SearchResult bestFirst(MailStore& store, const SearchQuery& query) {
  SearchResult result;
  std::vector<std::pair<long, ms::TextMatches>> files;
  long records = 0;
  std::vector<long> holding;
  const std::vector<long> numbers = searched(store, query);
  auto ranks = searchEach(searchedFiles(store, numbers), [&](MessageFile& file) {
    return file.rank(query.words, searchField(query.where), query.phrase);
  });
  for (size_t i = 0; i < ranks.size(); ++i) {
    const long number = numbers[i];
    if (!ranks[i]) {
      result.unreadable.push_back(number);
      continue;
    }
    ms::TextMatches& m = *ranks[i];
    records += m.records;
    holding.resize(std::max(holding.size(), m.holding.size()));
    for (size_t p = 0; p < m.holding.size(); ++p) holding[p] += m.holding[p];
    files.emplace_back(number, std::move(m));
  }
  std::vector<Candidate> candidates;
  for (const auto& [number, m] : files)
    for (const ms::TextMatches::Found& f : m.found) {
      double score = 0;
      for (size_t p = 0; p < f.weights.size(); ++p) score += rarity(records, holding[p]) * f.weights[p];
      candidates.push_back({score, number, f.pointer});
    }
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    return std::tie(a.score, a.conference, a.pointer) > std::tie(b.score, b.conference, b.pointer);
  });
  std::vector<long>& damaged = result.unreadable;
  std::vector<long> ranked;
  for (const auto& [number, m] : files) ranked.push_back(number);
  const ReadingTogether together(store, ranked);
  for (const Candidate& c : candidates) {
    if (result.hits.size() >= query.limit) break;
    if (std::count(damaged.begin(), damaged.end(), c.conference)) continue;
    MessageFile* file = store.messagesByPointer(c.conference);
    std::vector<SearchHit> one;
    if (!addHeaders(*file, c.conference, {c.pointer}, one)) {
      std::erase_if(result.hits, [&](const SearchHit& h) { return h.conference == c.conference; });
      damaged.push_back(c.conference);
    } else if (!one.empty()) {
      one.front().score = c.score;
      result.hits.push_back(std::move(one.front()));
    }
  }
  return result;
}

// The first line of the hit's text that holds one of the words.
void findLine(MailStore& store, const std::vector<std::string>& tokens, SearchHit& hit) {
  MessageFile* file = store.messagesByPointer(hit.conference);
  const std::optional<Message> m = file ? file->read(hit.message.pointer) : std::nullopt;
  if (!m) return;
  std::string_view text = m->text;
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    if (!ms::text::wordSpans(line, tokens).empty()) {
      hit.line = std::string(line);
      return;
    }
    text.remove_prefix(std::min(end + 1, text.size()));
  }
}

}  // namespace

SearchResult MailStore::search(const SearchQuery& query) {
  SearchResult result = query.order == SearchQuery::Order::Newest ? newestFirst(*this, query) : bestFirst(*this, query);
  const std::vector<std::string> tokens = ms::text::searchTokens(query.words);
  std::vector<long> holding;
  for (const SearchHit& hit : result.hits) holding.push_back(hit.conference);
  const ReadingTogether together(*this, holding);
  for (SearchHit& hit : result.hits) findLine(*this, tokens, hit);
  ms::clearFileError();
  return result;
}

}  // namespace ms::store
