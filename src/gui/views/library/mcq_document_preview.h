// The library's preview text of a multiple-choice document.
#pragma once

#include <QString>
#include <string>

namespace kestrova {

// For a list of question objects: "Questions: {n}", an empty line, the first three
// questions numbered from 1 and, when there are more, an empty line and
// "... and {n-3} more". Anything else (a generated card holds one object, or the
// text is not JSON) is shown as it is.
QString mcq_document_preview(const std::string& content);

}  // namespace kestrova
