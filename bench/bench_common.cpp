/*
 * Builds the reproducible envelope address list that the benchmarks feed to the program, writes it
 * as CSV, and starts and reaps child processes with their output captured. MakeRows draws every
 * field from one fixed-seed generator, so a given count always yields the same rows, and WriteList
 * turns them into a file through WriteFile. Spawn and Wait work as a pair: Spawn returns the
 * child's pid, which Wait is given to reap it and read its status and resource use.
 */
#include "bench_common.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

// Declared here because posix_spawn is handed the environment to pass on, so the child inherits
// this process's variables.
extern char** environ;

namespace quillora::bench {
namespace {

namespace fs = std::filesystem;

// Pairs a city district with the start of its postcode, so that a generated address and its
// postcode agree.
struct Place {
  const char* city;
  const char* postcode;  // the city's first four digits
};

}  // namespace

// Varied but reproducible: the same rows for every run and every program.
std::vector<Row> MakeRows(int count) {
  static const char* const surnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴",   "周",   "徐",  "孙",
                                         "马", "朱", "胡", "郭", "何", "高", "林", "罗", "郑",   "梁",   "谢",  "宋",
                                         "唐", "韩", "冯", "邓", "曹", "彭", "曾", "萧", "欧阳", "司马", "诸葛"};
  static const char* const given[] = {"伟",   "芳",   "娜",   "秀英", "敏",   "静",   "丽",   "强",
                                      "磊",   "军",   "洋",   "勇",   "艳",   "杰",   "娟",   "涛",
                                      "明",   "超",   "霞",   "平",   "刚",   "桂英", "建国", "志强",
                                      "晓红", "玉兰", "海燕", "鹏飞", "子涵", "雨轩", "思远", "一鸣"};
  static const Place places[] = {
      {"北京市海淀区", "1000"},     {"北京市朝阳区", "1000"}, {"上海市浦东新区", "2001"}, {"上海市徐汇区", "2000"},
      {"天津市和平区", "3000"},     {"重庆市渝中区", "4000"}, {"广州市天河区", "5106"},   {"深圳市南山区", "5180"},
      {"杭州市西湖区", "3100"},     {"南京市鼓楼区", "2100"}, {"武汉市武昌区", "4300"},   {"成都市武侯区", "6100"},
      {"西安市雁塔区", "7100"},     {"沈阳市和平区", "1100"}, {"哈尔滨市南岗区", "1500"}, {"昆明市五华区", "6500"},
      {"乌鲁木齐市天山区", "8300"}, {"拉萨市城关区", "8500"}, {"厦门市思明区", "3610"},   {"青岛市市南区", "2660"}};
  static const char* const streets[] = {"中山路", "人民路",   "解放大道", "建设路", "和平街", "长江路",   "黄河路",
                                        "新华街", "胜利大街", "文化路",   "青年路", "学府路", "科技园路", "滨江大道"};
  static const char* const buildings[] = {"",         "",         "阳光花园",   "翠苑小区",
                                          "国贸大厦", "第一中学", "市人民医院", "软件园"};

  // One generator seeded with a fixed constant drives every choice, which is what makes the rows
  // the same across runs; drawing in a different order or a different number of times changes
  // every later row.
  std::mt19937 random(20261201);
  // Takes the generator's next value modulo the array's length and returns the element by
  // reference.
  const auto pick = [&](const auto& choices) -> const auto& { return choices[random() % std::size(choices)]; };
  // A surname plus one given part, with a second given part about one time in three.
  const auto name = [&] {
    std::string text = pick(surnames);
    text += pick(given);
    if (random() % 3 == 0) text += pick(given);
    return text;
  };
  // The sender's address starts half-way across the envelope, so it is kept
  // short enough to end on it.
  const auto address = [&](std::string& postcode, bool withBuilding) {
    const Place& place = pick(places);
    // Four digits from the place plus a number from 10 to 99, so always six digits: 1000 and 57
    // give 100057.
    postcode = place.postcode + std::to_string(10 + random() % 90);
    std::string text = std::string(place.city) + pick(streets) + std::to_string(1 + random() % 999) + "号";
    // The building is drawn even when it is not used, and two of the eight entries are empty, so
    // an address made with withBuilding still ends at the house number about one time in four.
    const std::string building = pick(buildings);
    if (withBuilding && !building.empty()) {
      text += building + std::to_string(1 + random() % 30) + "栋" + std::to_string(1 + random() % 6) + "单元" +
              std::to_string(101 + random() % 2800) + "室";
    }
    return text;
  };

  std::vector<Row> rows(static_cast<std::size_t>(count));
  for (Row& row : rows) {
    row[kName1] = name();
    row[kAddr1] = address(row[kPostcode1], true);
    row[kName2] = name();
    // Only the second address is made without a building, which keeps it the short one.
    row[kAddr2] = address(row[kPostcode2], false);
  }
  return rows;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  // Binary mode keeps the UTF-8 bytes and newlines exactly as given; a file that could not be
  // opened also fails the flush, so both cases reach the exception.
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

// No field holds a comma or a quote, so no field is quoted.
void WriteList(const fs::path& path, const std::vector<Row>& rows) {
  std::string csv;
  // The header joins kColumns with commas, relying on csv being empty only before the first name:
  // Name1,Addr1,Postcode1,Name2,Addr2,Postcode2.
  for (const char* key : kColumns) csv += std::string(csv.empty() ? "" : ",") + key;
  csv += "\n";
  for (const Row& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) csv += (c ? "," : "") + row[c];
    csv += "\n";
  }
  WriteFile(path, csv);
}

// Standard input reads /dev/null, standard output goes to the log, truncated or created with mode
// 0600, and standard error is a copy of it. posix_spawn does not search PATH, so argv[0] must be a
// path, and it reports failure by its return value rather than errno.
pid_t Spawn(const std::vector<std::string>& argv, const fs::path& log) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> args;
  // The pointers point into argv's own strings, which outlive the spawn call.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(spawned));
  return pid;
}

int Wait(pid_t pid, rusage* usage) {
  int status = 0;
  // Retried on EINTR so that a signal does not end the wait early; the raw status is returned for
  // the caller to decode with the wait macros.
  while (wait4(pid, &status, 0, usage) < 0) {
    if (errno != EINTR) throw std::runtime_error(std::string("wait4: ") + std::strerror(errno));
  }
  return status;
}

}  // namespace quillora::bench
