#ifndef VELUNOR_PREVIEW_XML_TEXT_H_
#define VELUNOR_PREVIEW_XML_TEXT_H_

#include <string>
#include <string_view>

namespace velunor {

// `text` as the content of an XML element or attribute: &, <, >, " and ' as references, and what
// XML 1.0 cannot hold (a byte that is no UTF-8, a control character but tab and line ends) as
// U+FFFD, so that whatever a drawing's names hold the picture stays well-formed.
std::string XmlText(std::string_view text);

}  // namespace velunor

#endif  // VELUNOR_PREVIEW_XML_TEXT_H_
