// The one place where the overlay's store reaches the layers below it: the
// figure model and constants and pure geometry, plus the frame scheduler the
// store's environment carries. Nothing here draws or needs React.
export * from "../model";
export * from "../geometry";
export * from "./scheduler";
