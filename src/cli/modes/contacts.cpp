/*
 * Command-line modes on the address book: import, export, taking a recipient or sender into the
 * envelope fields, and writing a group as an address list. Each mode opens the book afresh through
 * OpenBook, which turns the string refusal of OpenAddressBook into a Refused, and returns early on
 * any refusal. TakeContact and TakeSender fill the recipient (Name1, Addr1, Postcode1) or sender
 * (Name2, Addr2, Postcode2) fields only when one entry is chosen, and list the candidates
 * otherwise. WriteGroupList writes its list straight to the scratch file's descriptor and throws,
 * rather than refusing, when writing fails.
 */
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <iterator>

#include "cli/messages/qt_text.h"
#include "cli/modes/modes.h"
#include "core/base/exception.h"
#include "core/base/message.h"
#include "core/contacts/address_book_settings.h"
#include "core/contacts/contact_list.h"
#include "core/files/scratch_file.h"
#include "core/lists/byte_source.h"
#include "core/settings/profile_file.h"
#include "core/text/excerpt.h"
#include "core/text/texts.h"
#include "platform/contacts/contact_files.h"
#include "platform/contacts/contact_store.h"

namespace quillora {
namespace {

// Uses the same "quillora-print" translation context as the other mode files.
QString Tr(const char* source) { return QCoreApplication::translate("quillora-print", source); }

// "张三 (北京市海淀区…)", for a list of candidates.
QString Candidate(const Contact& c) {
  // The address is cut to 40 characters and the postcode follows after a space; with both empty
  // the parentheses are left out and only the name shows.
  QString where = Q(Excerpt(c.address, 40));
  if (!c.postcode.empty()) where += (where.isEmpty() ? "" : " ") + Q(Excerpt(c.postcode));
  return Q(Excerpt(c.name)) + (where.isEmpty() ? "" : " (" + where + ")");
}

}  // namespace

std::variant<ContactStore, Refused> OpenBook(const std::string& settingsFile) {
  auto book = quillora::OpenAddressBook(settingsFile);
  // A refusal string is wrapped; otherwise the store is moved out of the variant.
  if (auto* refused = std::get_if<std::string>(&book)) return Refused{*refused};
  return std::get<ContactStore>(std::move(book));
}

std::optional<Refused> ImportContacts(const ModeContext& context) {
  auto book = OpenBook(context.options.settingsFile);
  if (auto* refused = std::get_if<Refused>(&book)) return *std::move(refused);
  ContactStore& store = std::get<ContactStore>(book);
  auto read = ReadContactsFile(context.options.importContacts);
  if (auto* refused = std::get_if<std::string>(&read)) return Refused{*refused};
  const ImportPlan plan = store.PlanImport(std::get<std::vector<Contact>>(std::move(read)));
  // Import is always told to merge duplicates, so the message reports added and merged contacts
  // separately.
  const ImportCount count = store.Import(plan, DuplicateChoice::kMerge);
  context.io.out << Utf8(Tr("%1 contacts added to %2, %3 merged into contacts of the same name and address")
                             .arg(QString::number(count.added), Q(Excerpt(store.describe(), kNameChars)),
                                  QString::number(count.merged)))
                 << "\n";
  return std::nullopt;
}

std::optional<Refused> ExportContacts(const ModeContext& context) {
  auto book = OpenBook(context.options.settingsFile);
  if (auto* refused = std::get_if<Refused>(&book)) return *std::move(refused);
  ContactStore& store = std::get<ContactStore>(book);
  // All contacts are fetched once, so the count printed is the size of the list handed to
  // WriteContactsFile.
  const std::vector<Contact> all = store.All();
  if (auto refused = WriteContactsFile(context.options.exportContacts, all)) return Refused{*refused};
  context.io.out << Utf8(Tr("%1 contacts written to %2")
                             .arg(QString::number(all.size()), Q(Excerpt(context.options.exportContacts, kNameChars))))
                 << "\n";
  return std::nullopt;
}

std::optional<Refused> TakeContact(Options& options, EnvelopeFields& fields) {
  auto book = OpenBook(options.settingsFile);
  if (auto* refused = std::get_if<Refused>(&book)) return *std::move(refused);
  ContactStore& store = std::get<ContactStore>(book);
  constexpr std::size_t kShown = 10;
  // Search is limited to one more than is shown, which is enough to tell whether there are more
  // matches than kShown: 11 results list 10 candidates followed by "…".
  const std::vector<Contact> found = store.Search(options.contact, kShown + 1);
  if (found.empty()) {
    return Refused{Utf8(Tr("no contact of the address book matches '%1'").arg(Q(Excerpt(options.contact))))};
  }
  if (found.size() > 1) {
    QString candidates;
    // The first candidate is led by a space and later ones by "; ", so the list follows the colon
    // of the message.
    for (std::size_t i = 0; i < std::min(found.size(), kShown); ++i)
      candidates += (i ? "; " : " ") + Candidate(found[i]);
    if (found.size() > kShown) candidates += "; …";
    return Refused{
        Utf8(Tr("'%1' matches several contacts; give more of one:%2").arg(Q(Excerpt(options.contact)), candidates))};
  }
  const Contact& c = found.front();
  fields.Name1 = ToTexts(c.name);
  fields.Addr1 = ToTexts(c.address);
  fields.Postcode1 = ToTexts(c.postcode);
  // An explicit --name-word wins; only without one is the contact's own word taken, and it is
  // written into options for the steps after this one.
  if (!options.nameWord) options.nameWord = std::string(TextOf(c.word));
  // Reached only with exactly one match, so only a contact actually taken is marked used.
  store.MarkUsed(c.id);
  return std::nullopt;
}

std::optional<Refused> TakeSender(const Options& options, EnvelopeFields& fields) {
  // Without --sender or --default-sender the address book is not opened at all.
  if (options.sender.empty() && !options.defaultSender) return std::nullopt;
  auto book = OpenBook(options.settingsFile);
  if (auto* refused = std::get_if<Refused>(&book)) return *std::move(refused);
  ContactStore& store = std::get<ContactStore>(book);
  const std::vector<Sender> senders = store.Senders();
  std::vector<Sender> found;
  if (options.defaultSender) {
    // Every sender flagged as default is collected; several are not refused, and the first is
    // taken.
    std::copy_if(senders.begin(), senders.end(), std::back_inserter(found),
                 [](const Sender& s) { return s.isDefault; });
    if (found.empty()) return Refused{Utf8(Tr("the address book has no sender"))};
  } else {
    // A label or name given whole is the one meant, though others hold it.
    const std::string wanted(Trimmed(options.sender));
    // Two passes: exact equality with a label or name first, then substring matching, run only
    // when the exact pass found nothing. With senders "Home" and "Home office", "Home" picks the
    // first alone, "office" the second, and "Hom" matches both and is refused.
    for (const bool whole : {true, false}) {
      for (const Sender& s : senders) {
        const bool matches =
            whole ? s.label == wanted || s.name == wanted
                  : s.label.find(wanted) != std::string::npos || s.name.find(wanted) != std::string::npos;
        if (matches) found.push_back(s);
      }
      if (!found.empty()) break;
    }
    if (found.empty()) {
      QString all;
      // The refusal lists every sender's label; an empty book gives the plain no-sender message
      // instead.
      for (const Sender& s : senders) all += (all.isEmpty() ? " " : "; ") + Q(Excerpt(s.label));
      return Refused{Utf8(all.isEmpty() ? Tr("the address book has no sender")
                                        : Tr("no sender of the address book is called '%1'; its senders:%2")
                                              .arg(Q(Excerpt(options.sender)), all))};
    }
    if (found.size() > 1) {
      QString candidates;
      // Candidates are named by label only, although a match may have been on the name.
      for (const Sender& s : found) candidates += (candidates.isEmpty() ? " " : "; ") + Q(Excerpt(s.label));
      return Refused{
          Utf8(Tr("'%1' matches several senders; give more of one:%2").arg(Q(Excerpt(options.sender)), candidates))};
    }
  }
  const Sender& s = found.front();
  fields.Name2 = ToTexts(s.name);
  fields.Addr2 = ToTexts(s.address);
  fields.Postcode2 = ToTexts(s.postcode);
  return std::nullopt;
}

std::optional<Refused> WriteGroupList(const Options& options, const ScratchFile& list) {
  auto book = OpenBook(options.settingsFile);
  if (auto* refused = std::get_if<Refused>(&book)) return *std::move(refused);
  ContactStore& store = std::get<ContactStore>(book);
  const std::vector<Contact> members = store.Group(options.group);
  if (members.empty()) {
    return Refused{Utf8(Tr("the address book has no contact in the group '%1'").arg(Q(Excerpt(options.group))))};
  }
  // The group prints as an address list of the recipient's columns, each
  // with its own word unless --name-word says another, as for --contact.
  const std::string bytes =
      WriteRecipientList(members, options.nameWord ? RecipientWords::kTheList : RecipientWords::kEach);
  // write may take fewer bytes than asked, so the loop goes on from where it stopped. EINTR
  // retries without advancing, and any other error throws with the errno reason.
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(list.fd(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Exception(Message("cannot write the group's list: %1", {lists::Reason(errno)}));
    done += static_cast<std::size_t>(n);
  }
  return std::nullopt;
}

}  // namespace quillora
