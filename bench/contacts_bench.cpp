// The address book with many contacts: a generated vCard file of COUNT
// contacts (default 100000) imported into a fresh SQLite book, then a search
// for each keystroke of typed words, as the window searches while one types.
// Prints the import's time, each search's time and the peak memory.
#include <sys/resource.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/contacts/vcard.h"
#include "platform/contacts/contact_store.h"

namespace {

using Clock = std::chrono::steady_clock;

// Wall time elapsed since the given point, in seconds as a double.
double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Uniform over the whole vector; from must not be empty, since size() - 1 would wrap round.
std::string Pick(std::mt19937& random, const std::vector<std::string>& from) {
  return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
}

// A fixed seed gives the same contacts on every run. Names are two or three characters, postcodes
// six digits from 100000 to 899999, and phones 13 followed by nine digits, since 100000000 plus at
// most 899999998 stays below a billion.
std::vector<quillora::Contact> Generated(std::size_t count) {
  const std::vector<std::string> family = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周",
                                           "徐", "孙", "马", "朱", "胡", "郭", "何", "高", "林", "罗",
                                           "郑", "梁", "谢", "宋", "唐", "许", "韩", "冯", "邓", "曹",
                                           "彭", "曾", "肖", "田", "董", "袁", "潘", "于", "蒋", "蔡"};
  const std::vector<std::string> given = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳",
                                          "杰", "娟", "涛", "明", "超", "秀", "霞", "平", "刚", "桂", "英", "华",
                                          "文", "玉", "兰", "建", "国", "红", "春", "海", "志", "德", "云", "飞"};
  const std::vector<std::string> cities = {"北京市海淀区", "上海市浦东新区", "广州市天河区", "深圳市南山区",
                                           "杭州市西湖区", "成都市武侯区",   "武汉市洪山区", "南京市鼓楼区",
                                           "西安市雁塔区", "长沙市岳麓区"};
  const std::vector<std::string> streets = {"中山路", "人民路", "解放路", "建设路", "和平路", "文化路", "学院路"};
  std::mt19937 random(28);
  std::vector<quillora::Contact> contacts;
  for (std::size_t i = 0; i < count; ++i) {
    quillora::Contact c;
    c.name = Pick(random, family) + Pick(random, given) + (random() % 2 ? Pick(random, given) : "");
    c.address = Pick(random, cities) + Pick(random, streets) + std::to_string(random() % 999 + 1) + "号";
    c.postcode = std::to_string(100000 + random() % 800000);
    c.phones = {"13" + std::to_string(100000000 + random() % 899999999)};
    if (random() % 5 == 0) c.groups = {random() % 2 ? "客户" : "会员"};
    // substr(0, 6) takes six bytes, which in UTF-8 are the first two characters: 北京市海淀区 gives 北京.
    if (random() % 4 == 0) c.organisation = Pick(random, cities).substr(0, 6) + "贸易有限公司";
    contacts.push_back(std::move(c));
  }
  return contacts;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // COUNT comes from the first argument; std::stoul throws on text that does not start with a
  // number.
  const std::size_t count = argc > 1 ? std::stoul(argv[1]) : 100000;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quillora-contacts-bench";
  // Removed and made again so that each run imports into an empty book.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);

  // The vCard text is made before the clock starts, so the timed span covers only opening the
  // book, parsing, planning and importing.
  const std::string cards = quillora::WriteVCards(Generated(count));
  auto start = Clock::now();
  quillora::ContactStore store = quillora::ContactStore::OpenFile((folder / "contacts.sqlite").string());
  auto parsed = quillora::ParseVCards(cards);
  // std::get throws if parsing returned the variant's other alternative instead of contacts.
  auto& contacts = std::get<std::vector<quillora::Contact>>(parsed);
  const quillora::ImportCount imported =
      store.Import(store.PlanImport(std::move(contacts)), quillora::DuplicateChoice::kMerge);
  std::printf("import: %zu contacts (%zu merged) from %.1f MB of vCard in %.2f s\n", imported.added, imported.merged,
              cards.size() / 1e6, Seconds(start));

  // The first search reads every contact's search key, as the window does on opening the book.
  start = Clock::now();
  store.Search("");
  std::printf("first search (reads the search keys): %.0f ms\n", Seconds(start) * 1000);

  double worst = 0;
  std::vector<double> all;
  // Each prefix of each word is searched once, 27 searches in all: 北京市海淀 takes five keystrokes of
  // three bytes each, and zhangwei takes eight.
  for (const std::string typed : {"zhangwei", "zw", "lif", "北京市海淀", "1380", "客户", "xyz"}) {
    std::string prefix;
    for (std::size_t i = 0; i < typed.size();) {
      // A keystroke adds a letter, or a whole character of Chinese.
      std::size_t n = 1;
      while (i + n < typed.size() && (static_cast<unsigned char>(typed[i + n]) & 0xC0) == 0x80) ++n;
      prefix += typed.substr(i, n);
      i += n;
      start = Clock::now();
      // Only the number of results is kept; the search itself is what the clock measures.
      const std::size_t found = store.Search(prefix).size();
      const double ms = Seconds(start) * 1000;
      all.push_back(ms);
      worst = std::max(worst, ms);
      std::printf("search '%s': %zu shown in %.1f ms\n", prefix.c_str(), found, ms);
    }
  }
  // Sorted to find the median; with 27 times, all[13] is the middle one, and the count does not
  // depend on COUNT.
  std::sort(all.begin(), all.end());
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  std::printf("keystrokes: median %.1f ms, slowest %.1f ms\n", all[all.size() / 2], worst);
  // ru_maxrss is taken as kilobytes, as Linux reports it, so dividing by 1024 gives megabytes.
  std::printf("peak memory: %.0f MB\n", usage.ru_maxrss / 1024.0);
  // Removes the book and its folder so that a run leaves nothing behind.
  std::filesystem::remove_all(folder);
  return 0;
}
