#include "app/job_feedback.h"

#include "core/envelope/envelope_fields.h"
#include "core/text/excerpt.h"
#include "core/text/number_format.h"

namespace quillora {
namespace {

QString Utf8(const std::string& text) { return QString::fromStdString(text); }
QString Chinese(const char* text) { return QString::fromUtf8(text); }

QString Millimetres(double mm) { return Utf8(FormatMillimetres(mm, 1)); }

// "120 x 220 毫米", width by length as the sheet is fed.
QString SizeText(const SheetSize& size) {
  return Utf8(FormatMillimetres(size.width / 100.0)) + " x " + Utf8(FormatMillimetres(size.length / 100.0)) +
         Chinese(" 毫米");
}

// The size the job went on and why, then its feed and type.
QString MediumText(const SheetSize& sheet, const SheetMedia& media) {
  const QString named = Utf8(media.name) + Chinese("（") + SizeText(media.size) + Chinese("）");
  QString size;
  switch (media.fit) {
    case MediaFit::kSameSize: size = Chinese("纸张 ") + named + Chinese("，与信封纸同尺寸"); break;
    case MediaFit::kCustomSize: size = Chinese("自定义纸张 ") + SizeText(sheet); break;
    case MediaFit::kHoldsSheet:
      size = Chinese("纸张 ") + named + Chinese("：打印机没有 ") + SizeText(sheet) +
             Chinese("的纸张，这是能容纳它的最小尺寸，信封印在其左上角") +
             (media.centred ? Chinese("，打印机会把它居中") : QString());
      break;
    case MediaFit::kAsIs: return Chinese("纸张 ") + SizeText(sheet) + Chinese("，原样送出（该打印机不区分纸张）");
  }
  const QString feed = media.source.empty() ? Chinese("默认进纸") : Chinese("进纸 ") + Utf8(media.source);
  const QString type = media.type.empty() ? Chinese("默认介质类型") : Chinese("介质类型 ") + Utf8(media.type);
  return size + Chinese("；") + feed + Chinese("，") + type;
}

// The field's name as its label shows it, or the notice line.
QString ItemName(std::string_view key) {
  if (key.empty()) return Chinese("提示行");
  const FieldKey* field = FindField(key);
  return field ? Utf8(std::string(field->name)) : Utf8(std::string(key));
}

QString WarningText(const ItemWarning& warning) {
  const QString item = ItemName(warning.field);
  switch (warning.kind) {
    case ItemWarning::Kind::MissingCharacter: {
      const char32_t character = warning.character;
      const QString code = "U+" + QString::number(static_cast<uint>(character), 16).toUpper().rightJustified(4, '0');
      const QString shown =
          QChar::isPrint(character) ? Chinese("“") + QString::fromUcs4(&character, 1) + Chinese("”") : code;
      return item + Chinese("中的 ") + shown + Chinese(" 打印字体里没有");
    }
    case ItemWarning::Kind::PastRightEdge:
      return item + Chinese("超出信封右边缘 ") + Millimetres(warning.millimetres) + Chinese(" 毫米");
    case ItemWarning::Kind::PastBottomEdge: break;
    case ItemWarning::Kind::InReadingZone: return item + Chinese("在邮政机器识别区内（左上角只能印邮编框）");
    case ItemWarning::Kind::InBarcodeZone: return item + Chinese("在邮政条码区内（下边该区应留空）");
    case ItemWarning::Kind::OtherRegion:
      return item + Chinese("属于") + Utf8(std::string(warning.postcodeRegion)) + Chinese("，地址却是") +
             Utf8(std::string(warning.addressRegion));
  }
  return item + Chinese("超出信封下边缘 ") + Millimetres(warning.millimetres) + Chinese(" 毫米");
}

QString MarginText(const Texts& text, const MarginHit& hit) {
  static const char* const kEdges[] = {"左", "上", "右", "下"};
  return Chinese("“") + Utf8(Excerpt(FromTexts(text), 24)) + Chinese("”从 ") + Millimetres(hit.x) + " x " +
         Millimetres(hit.y) + Chinese(" 毫米处开始，落在打印机不能打印的") +
         Chinese(kEdges[static_cast<int>(hit.edge)]) + Chinese("边距（") + Millimetres(hit.margin) +
         Chinese(" 毫米）内");
}

QString StateText(const JobOutcome& outcome) {
  QString state = JobStateName(outcome.state);
  const bool underWay = outcome.state == JobOutcome::State::kPending ||
                        outcome.state == JobOutcome::State::kProcessing ||
                        outcome.state == JobOutcome::State::kCompleted;
  if (!underWay && !outcome.reasons.empty()) state += Chinese("（") + Utf8(outcome.reasons) + Chinese("）");
  return state;
}

}  // namespace

QString JobStateName(JobOutcome::State state) {
  switch (state) {
    case JobOutcome::State::kPending: return Chinese("等待打印");
    case JobOutcome::State::kHeld: return Chinese("被挂起");
    case JobOutcome::State::kProcessing: return Chinese("正在打印");
    case JobOutcome::State::kStopped: return Chinese("已停止");
    case JobOutcome::State::kCancelled: return Chinese("已取消");
    case JobOutcome::State::kAborted: return Chinese("已中止");
    case JobOutcome::State::kCompleted: return Chinese("已完成");
    case JobOutcome::State::kUnknown: break;
  }
  return Chinese("状态不明");
}

JobFeedback::JobFeedback(StatusLine* line, QObject* owner) : QObject(owner), line_(line) {
  poll_.setInterval(kPollMilliseconds);
  connect(&poll_, &QTimer::timeout, this, &JobFeedback::Poll);
}

JobFollowUp JobFeedback::FollowUp() {
  JobFollowUp followUp;
  const QPointer<JobFeedback> self(this);
  followUp.settled = [self](const std::string&, const SheetSize& sheet, const SheetMedia& media) {
    if (self) self->Settled(sheet, media);
  };
  followUp.submitted = [self](const std::string& printer, int job) {
    if (self) self->Submitted(printer, job);
  };
  followUp.inMargin = [self](const Texts& text, const MarginHit& hit) {
    if (self) self->InMargin(text, hit);
  };
  return followUp;
}

void JobFeedback::Begin(const std::optional<Destination>& printer) {
  poll_.stop();
  queue_.clear();
  jobId_.clear();
  job_ = 0;
  state_.clear();
  medium_.clear();
  warnings_.clear();
  if (printer && printer->paused) {
    queue_ << Chinese("打印机 ") + Utf8(printer->name) + Chinese(" 已暂停，作业要等它恢复后才打印");
  }
  if (printer && !printer->acceptingJobs) queue_ << Chinese("打印机 ") + Utf8(printer->name) + Chinese(" 拒绝作业");
  // Said at once: drawing and sending the job may take a while.
  Show();
  if (line_) line_->repaint();
}

void JobFeedback::PageWarnings(const std::vector<ItemWarning>& warnings) {
  for (const ItemWarning& warning : warnings) warnings_ << WarningText(warning);
}

void JobFeedback::Settled(const SheetSize& sheet, const SheetMedia& media) { medium_ = MediumText(sheet, media); }

void JobFeedback::Submitted(const std::string& printer, int job) {
  jobId_ = printer + "-" + std::to_string(job);
  job_ = job;
  state_ = Chinese("已送出");
}

void JobFeedback::InMargin(const Texts& text, const MarginHit& hit) { warnings_ << MarginText(text, hit); }

void JobFeedback::End(bool failed) {
  if (failed && job_ == 0) state_ = Chinese("未能打印");
  Show();
  if (job_ != 0) poll_.start();
}

void JobFeedback::Poll() {
  const int job = job_;
  question_.Ask(job, [this, job](const std::optional<JobOutcome>& outcome) {
    if (job != job_) return;  // a Print since
    if (!outcome) {
      state_ = Chinese("打印服务无法说明作业的状态");
      poll_.stop();
    } else {
      state_ = StateText(*outcome);
      if (outcome->finished) poll_.stop();
    }
    Show();
  });
}

void JobFeedback::Show() {
  if (!line_) return;
  QStringList parts = queue_;
  if (job_ != 0) {
    parts << Chinese("作业 ") + Utf8(jobId_) + " " + state_;
  } else if (!state_.isEmpty()) {
    parts << state_;
  }
  parts << warnings_;
  if (!medium_.isEmpty()) parts << medium_;
  line_->SetParts(parts);
}

}  // namespace quillora
