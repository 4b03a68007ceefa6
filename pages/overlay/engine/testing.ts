// The drawing engine's face for tests, beside its public one: the headless
// driver and the view port that is only memory. Nothing the page ships
// imports it.
export {
  createDriver,
  type BridgeCall,
  type Driver,
  type FakeBridge,
  type KeyOptions,
} from "./interaction/testDriver";
export { createMemoryViewPort, type MemoryViewPort } from "./store/memoryViewPort";
