format=PG1
name=Starry night
style=fixed
size=300,200
element=Photo Rect 0 0 300 200
element=Photo Rect 230 10 60 60 Picture ornament-star.png
element=Photo Rect 10 140 50 50 Picture ornament-star.png
