// Product models: one low-poly model per authored shape, in the product's colours, with a printed
// label.
//
// Shapes: can, bottle, carton, jar, bag, cereal_box, box, tub, tray, bar, tube, pack, jug (any
// other name builds a box). A model is centred on the origin and fits exactly inside the authored
// `size`, its front (the label) facing +Z; flat products (lower than they are deep) carry the label
// on top, reading from the front. The label texture is painted from the model's `label` text and
// the product's name, in its `color` and `accent`.
//
// Every unit of a product shares one Mesh and one Material (made on first use and kept by the
// ModelLibrary), so a shelf full of soup is a single instanced draw.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace tb {

class Font;
class GameObject;
class MeshRenderer;
class ModelLibrary;
struct ProductModel;
struct ProductSO;

struct ProductLook {
  MeshPtr mesh;
  MaterialPtr material;
};

// The shapes with a builder of their own.
std::span<const std::string_view> ProductShapes();

// The product's shared mesh and labelled material.
ProductLook GetProductLook(const ProductSO& product, ModelLibrary& library);
// Makes `root` a unit of the product: a MeshRenderer on the object itself with the shared look.
MeshRenderer* BuildProductModel(GameObject& root, const ProductSO& product, ModelLibrary& library);

// The building blocks, for tests and icons: the mesh of a model description, and its label.
Mesh MakeProductMesh(const ProductModel& model);
TexturePtr PaintProductLabel(const ProductModel& model, std::string_view name, const Font* font);

}  // namespace tb
