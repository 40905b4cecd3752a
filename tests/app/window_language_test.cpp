// The window speaks Chinese whatever the locale: the failures of each
// family, from core, platform and the scheduler, come out in the catalog's
// words, as quillora-print says them under a Chinese locale.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/program_run.h"
#include "support/private_cups.h"
#include "support/temp_folder.h"

namespace quillora::test {
namespace {

namespace fs = std::filesystem;

struct Family {
  const char* name;
  const char* settings;  // the settings file's text
  const char* scenario;
  std::string said;     // what the window says: a box's line, or the status bar's
  const char* then;     // what the same line goes on to say; "" for Chinese of any kind
  const char* notSaid;  // the English source it must not show
};

class WindowLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cups.AddQueue("office");
    cups.SetAccepting("office", false);
    cups.AddDriverQueue("broken", "drv:///sample.drv/generic.ppd");
    // Its device cannot be written: the job stops, and the printer with it.
    fs::create_directory(cups.DeviceOutput("broken"));
  }

  PrivateCups cups;
};

TEST_F(WindowLanguageTest, EveryFamilyOfFailureIsSaidInChineseUnderEveryLocale) {
  const std::string kEnvelope = "[Config]\nName1=张三\nAddr1=北京\nEnvelopeLength=220\nEnvelopeWidth=110\n";
  const Family families[] = {
      {"rejecting queue", "[Window]\nPrinter=office\n", "print", "box error|quillora_exit_probe|打印机没有接受该任务：",
       nullptr, "did not accept"},
      {"no scheduler", "[Window]\nPrinter=office\n", "print", "box error|quillora_exit_probe|无法连接位于 ", nullptr,
       "cannot be reached"},
      {"list error", "", "list", "none.csv: 无法读取地址列表：", nullptr, "cannot be read"},
      {"unreadable settings", nullptr, "close",
       "box error|quillora_exit_probe|设置文件为 UTF-16 编码或含有 NUL 字节，未读取", nullptr, "was not read"},
      {"refused calibration", "[Window]\nPrinter=office\n[Printer office]\nTurn=90\n", "print",
       "box information|提示信息|", "", "is neither 0 nor 180"},
      {"stopped job", "[Window]\nPrinter=broken\n", "print", "status 作业 broken-", " 已停止", "stopped"},
  };
  for (const char* lang : {"zh_CN.UTF-8", "C"}) {
    for (const Family& family : families) {
      SCOPED_TRACE(std::string(lang) + ": " + family.name);
      TempFolder folder;
      const std::string settings = folder.Path("QLR0.ini");
      if (family.settings) {
        WriteFile(settings, family.settings + kEnvelope);
      } else {
        std::string utf16 = "\xFF\xFE";
        for (const char c : std::string("[Config]\r\nName1=x\r\n")) utf16 += std::string{c, '\0'};
        WriteFile(settings, utf16);
      }
      ProgramRun run{
          {QString::fromStdString(settings), family.scenario, QString::fromStdString(folder.Path("none.csv"))},
          folder.path()};
      for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}) run.environment.remove(name);
      run.environment.insert("LANG", lang);
      if (std::string(family.name) == "no scheduler") {
        run.environment.insert("CUPS_SERVER", QString::fromStdString(folder.Path("none.sock")));
      }
      const Outcome outcome = RunProgram(run);
      EXPECT_EQ(outcome.exitCode, 0);
      const std::string said = outcome.boxes + outcome.output;
      EXPECT_NE(said.find(family.said), std::string::npos) << said;
      EXPECT_EQ(outcome.boxes.find(family.notSaid), std::string::npos) << outcome.boxes;
      const std::size_t at = said.find(family.said);
      if (at == std::string::npos || !family.then) continue;
      const std::string line = said.substr(at + family.said.size(), said.find('\n', at) - at - family.said.size());
      if (*family.then) {
        EXPECT_NE(line.find(family.then), std::string::npos) << line;
      } else {
        // Chinese from its first character: not an English message in a Chinese frame.
        EXPECT_GE(line.empty() ? 0 : static_cast<unsigned char>(line[0]), 0xE3) << line;
      }
    }
  }
}

}  // namespace
}  // namespace quillora::test
