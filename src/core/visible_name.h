// Names (of files, folders, branches) as they are drawn: a control character would break the
// line or draw nothing, so "new\nline.txt" would show as "new". Each C0 control and DEL is
// drawn as its symbol from Unicode's Control Pictures (a line feed as "␊", a tab as "␉"), and a
// C1 control, which has no symbol, as the replacement character "�". Only the drawn text
// changes: paths, keys and what is written to disk keep the real bytes. No ImGui here.
#pragma once
#include <string>
#include <string_view>

namespace tarn {

// `name` (UTF-8; anything else is drawn as "�") with its control characters made visible.
std::string visible_name(std::string_view name);

}  // namespace tarn
