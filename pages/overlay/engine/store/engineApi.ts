// The one place where the overlay's store, interaction and layers reach the
// engine core, through its public index.
export * from "../index";
