// What each command answers, described once: the members of every answer
// object and the type of each. tools/page_contract writes the pages' answer
// types from this table, the handlers name their members through it, and
// check_answer holds a handler's answer against it.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "channel/command_table.hpp"
#include "support/result.hpp"

namespace vellumio {

enum class ValueType {
  Null,
  Text,
  TextOrNull,
  Bool,
  True,   // the literal true
  False,  // the literal false
  Number,
  TextList,
  ToolbarItemsOrNull,  // the stored toolbar items object, or null
  OneOf,               // one of the member's literal texts
};

struct AnswerMember {
  std::string_view name;
  ValueType type;
  std::span<const std::string_view> literals{};  // for OneOf
};

// Members an answer object carries beyond its own list.
enum class Rest {
  None,               // nothing else
  Any,                // anything else (read by name only)
  SettingsView,       // the settings view: every schema key
  PageConfiguration,  // the view, plus each page default key as `<key>_default`
};

struct ObjectForm {
  std::span<const AnswerMember> members;
};

struct AnswerShape {
  Answer answer;
  std::string_view type_name;           // the pages' named type; empty when written in place
  ValueType value;                      // for an answer that is not an object
  std::span<const ObjectForm> forms{};  // an object answer: one of these forms
  Rest rest = Rest::None;
};

// The answer members, by what they hold. Handlers write their members
// through these, so a member name is written once.
namespace answer_members {
inline constexpr std::string_view kUpdateStatuses[] = {"update_available", "up_to_date"};
inline constexpr std::string_view kUnavailableStatus[] = {"unavailable"};
inline constexpr AnswerMember kSuccess{"success", ValueType::True};
inline constexpr AnswerMember kFailure{"success", ValueType::False};
inline constexpr AnswerMember kToolbarItems{"toolbarItems", ValueType::ToolbarItemsOrNull};
inline constexpr AnswerMember kStoredToolbarItems{"toolbar_items", ValueType::ToolbarItemsOrNull};
inline constexpr AnswerMember kMaxStrokeWidth{"maxStrokeWidth", ValueType::Number};
inline constexpr AnswerMember kFilepath{"filepath", ValueType::Text};
inline constexpr AnswerMember kError{"error", ValueType::Text};
inline constexpr AnswerMember kCurrentVersion{"currentVersion", ValueType::Text};
inline constexpr AnswerMember kLatestVersion{"latestVersion", ValueType::Text};
inline constexpr AnswerMember kDownloadUrl{"downloadUrl", ValueType::Text};
inline constexpr AnswerMember kFoundStatus{"status", ValueType::OneOf, kUpdateStatuses};
inline constexpr AnswerMember kUnavailable{"status", ValueType::OneOf, kUnavailableStatus};
inline constexpr AnswerMember kSystemLocale{"systemLocale", ValueType::Text};
inline constexpr AnswerMember kOpenSettingsBinding{"key_binding_open_settings", ValueType::Text};
inline constexpr AnswerMember kInitialSettingsTab{"initial_settings_tab", ValueType::Text};
inline constexpr AnswerMember kMaxStrokeWidthMin{"max_stroke_width_min", ValueType::Number};
inline constexpr AnswerMember kMaxStrokeWidthMax{"max_stroke_width_max", ValueType::Number};
}  // namespace answer_members

namespace answer_shape_rows {
namespace m = answer_members;
inline constexpr AnswerMember kSuccessOnly[] = {m::kSuccess};
inline constexpr AnswerMember kWithToolbarItems[] = {m::kSuccess, m::kToolbarItems};
inline constexpr AnswerMember kWithMaxStrokeWidth[] = {m::kSuccess, m::kMaxStrokeWidth};
inline constexpr AnswerMember kShortcutsReset[] = {m::kSuccess, m::kStoredToolbarItems};
inline constexpr AnswerMember kScreenshotSaved[] = {m::kSuccess, m::kFilepath};
inline constexpr AnswerMember kScreenshotFailed[] = {m::kFailure, m::kError};
inline constexpr AnswerMember kUpdateNotice[] = {m::kCurrentVersion, m::kLatestVersion,
                                                 m::kDownloadUrl};
inline constexpr AnswerMember kVersionFound[] = {m::kFoundStatus, m::kCurrentVersion,
                                                 m::kLatestVersion, m::kDownloadUrl};
inline constexpr AnswerMember kVersionUnknown[] = {m::kUnavailable, m::kCurrentVersion};
inline constexpr AnswerMember kViewMembers[] = {m::kSystemLocale, m::kOpenSettingsBinding};
inline constexpr AnswerMember kConfigurationMembers[] = {
    m::kSystemLocale, m::kOpenSettingsBinding, m::kInitialSettingsTab, m::kMaxStrokeWidthMin,
    m::kMaxStrokeWidthMax};

inline constexpr ObjectForm kSuccessForms[] = {{kSuccessOnly}};
inline constexpr ObjectForm kToolbarItemsForms[] = {{kWithToolbarItems}};
inline constexpr ObjectForm kMaxStrokeWidthForms[] = {{kWithMaxStrokeWidth}};
inline constexpr ObjectForm kShortcutsResetForms[] = {{kShortcutsReset}};
inline constexpr ObjectForm kScreenshotForms[] = {{kScreenshotSaved}, {kScreenshotFailed}};
inline constexpr ObjectForm kUpdateForms[] = {{kVersionFound}, {kVersionUnknown}};
inline constexpr ObjectForm kViewForms[] = {{kViewMembers}};
inline constexpr ObjectForm kConfigurationForms[] = {{kConfigurationMembers}};

using enum Answer;
// clang-format off
inline constexpr AnswerShape kRows[] = {
    {Answer::Null, "", ValueType::Null},
    {Answer::Text, "", ValueType::Text},
    {Answer::TextOrNull, "", ValueType::TextOrNull},
    {Answer::Bool, "", ValueType::Bool},
    {Answer::TextList, "", ValueType::TextList},
    {Settings, "SettingsView", ValueType::Null, kViewForms, Rest::SettingsView},
    {PageConfiguration, "PageConfiguration", ValueType::Null, kConfigurationForms,
     Rest::PageConfiguration},
    {Success, "", ValueType::Null, kSuccessForms},
    {SuccessWithToolbarItems, "", ValueType::Null, kToolbarItemsForms},
    {SuccessWithMaxStrokeWidth, "", ValueType::Null, kMaxStrokeWidthForms},
    // The six bindings in page form come besides, named after their keys.
    {ShortcutsReset, "ShortcutsReset", ValueType::Null, kShortcutsResetForms, Rest::Any},
    {ScreenshotResult, "ScreenshotResult", ValueType::Null, kScreenshotForms},
    {UpdateCheckResult, "UpdateCheckResult", ValueType::Null, kUpdateForms},
};
// clang-format on
}  // namespace answer_shape_rows

inline constexpr std::span<const AnswerShape> kAnswerShapes{answer_shape_rows::kRows};

// The update notice event carries the found version's members.
inline constexpr ObjectForm kUpdateNoticeForm{answer_shape_rows::kUpdateNotice};

// The row of `answer`; every Answer has one.
const AnswerShape& answer_shape(Answer answer);

// Whether `value` has the shape `answer` declares: an error text naming the
// first member that does not fit.
Status check_answer(Answer answer, const nlohmann::json& value);

// `member`'s name as a JSON object key.
inline std::string answer_key(const AnswerMember& member) { return std::string(member.name); }

}  // namespace vellumio
