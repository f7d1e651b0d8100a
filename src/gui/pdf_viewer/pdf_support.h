// Whether this build can open PDF documents. MuPDF is a required dependency, so
// every build can; the flag keeps the places that offer PDFs honest about it.
#pragma once

namespace kestrova {

inline constexpr bool PDF_SUPPORT_AVAILABLE = true;

}  // namespace kestrova
