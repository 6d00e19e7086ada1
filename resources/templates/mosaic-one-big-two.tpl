format=PG1
name=One large and two small
style=free
size=300,200
element=Photo Rect 0 0 200 200
element=Photo Rect 200 0 100 100
element=Photo Rect 200 100 100 100
