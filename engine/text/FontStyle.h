// FontStyle: the face variant a text is set in. Bold and italic are
// synthesised from the one face a Font loads (emboldened or slanted outlines);
// there are no separate bold or italic files.
#pragma once

namespace siteview {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

}  // namespace siteview
