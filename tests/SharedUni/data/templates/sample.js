// A template as the build enciphers it: its reader must give back exactly this text.
var greeting = "Café à 5 €";

function show(name) {
    return `${greeting}, ${name}: ok`;
}
