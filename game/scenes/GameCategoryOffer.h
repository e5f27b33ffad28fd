#pragma once

// Gives the game scene the dialog of its weekly category offer: the category preview in the game
// scene's own layout, over the completion card. The game scene only knows the offer's show and
// hide; the dialog lives here, above it, and is built the first time the offer opens.

#include "engine/scene/Scene.h"

class CategoryPreviewDialog;

// False when the scene holds no game layer.
bool attachCategoryOffer(engine::Scene* scene);

// The offer's dialog of a game scene, null before it was first opened or without one.
CategoryPreviewDialog* categoryOfferDialog(engine::Scene* scene);
