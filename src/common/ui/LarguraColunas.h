#pragma once

class QTableView;

namespace sisrep::ui {

/// Sizes a grid's columns to their titles and contents each time a new result arrives (call it after
/// the grid has its model); `elastica` (the name or description column) takes the room left and gives
/// it back as the window narrows, its texts then ending in "…". No column is cut below its title (the
/// grid scrolls sideways instead), and none but the elastic one grows past `kLarguraMaximaColuna` (a
/// long message keeps the grid readable). The user may still drag a column; the next result sizes them
/// again.
void AjustaColunas(QTableView* grade, int elastica);

inline constexpr int kLarguraMaximaColuna = 320;

} // namespace sisrep::ui
