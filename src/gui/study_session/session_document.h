// A document of a running study session: what the list showed and its content.
#pragma once

#include <string>

#include "core/database/records.h"

namespace kestrova {

struct SessionDocument {
    CardListing listing;
    std::string content;  // the text, or the PDF's Base64
};

}  // namespace kestrova
