// Qt's own texts in the boxes follow the locale the program starts in.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

namespace {

QString OkButtonUnder(const QString& lang) {
  QTemporaryDir folder;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // These variables take precedence over LANG, so removing them lets LANG alone choose the probe's
  // locale.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}) environment.remove(name);
  environment.insert("LANG", lang);
  QProcess program;
  program.setProcessEnvironment(environment);
  // In its close scenario the probe prints the box's OK button text on a line beginning with
  // ok_button.
  program.start(QUILLORA_EXIT_PROBE, {folder.filePath("QLR0.ini"), "close"});
  EXPECT_TRUE(program.waitForFinished(20000));
  for (const QString& line : QString::fromUtf8(program.readAllStandardOutput()).split('\n')) {
    // mid(10) drops the ten-character prefix "ok_button ".
    if (line.startsWith("ok_button ")) return line.mid(10);
  }
  ADD_FAILURE() << "the probe did not name the button";
  return {};
}

TEST(QtTexts, BoxButtonsSpeakTheLocalesLanguage) {
  EXPECT_EQ(OkButtonUnder("zh_CN.UTF-8"), QString::fromUtf8("确定"));
  EXPECT_EQ(OkButtonUnder("C.UTF-8"), "OK");
}

}  // namespace
